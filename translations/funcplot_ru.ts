<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="ru_RU">
<context>
    <name>AnimationActions</name>
    <message>
        <source>Сохранить анимацию...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить анимацию</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл «%1» уже есть.
Заменить его?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Рисунок пуст или на него не хватает памяти.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Это не обычный файл: его нельзя заменить.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Кадры анимации...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Анимация не сохранена</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ничего не проигрывается. Нажмите ▶ у параметра, затем сохраните анимацию.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Анимация GIF, 1× (*.gif)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Анимация GIF, 2× (*.gif)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Анимация сохраняется только в файлы GIF, а у имени «%1» расширение «.%2».</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось сохранить анимацию в файл «%1».
%2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Рисует кривую маленькой программы-формулы.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Показать эту справку.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Показать версию программы.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл состояния, который открыть после запуска.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не больше одного файла состояния, а дано %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ControlRange</name>
    <message>
        <source> &lt;= x &lt;= </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Диапазон следует за видом: в полях видимая часть оси. Правка поля закрепляет диапазон, эта кнопка снова включает следование.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ControlSimple</name>
    <message>
        <source>x = </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>▶</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Тяните влево или вправо, чтобы менять %1: шаг на точку, с Shift десятая шага, с Ctrl десять шагов</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Остановить %1 (Пробел в поле значения)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Проиграть %1 между границами (Пробел в поле значения); настройки в контекстном меню</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExploreMode</name>
    <message>
        <source>Исследовать</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Исследовать график (E): точка на кривой под мышью с её координатами, нули, экстремумы, пересечения с осями, полюсы и разрывы; перетаскивание двигает вид, колесо масштабирует у мыши, Shift и рамка увеличивают выделенное. Esc — выйти.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExploreOverlay</name>
    <message>
        <source>нуль</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>пересечение с осью x</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>пересечение с осью y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>минимум</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>максимум</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>полюс</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>разрыв</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FunctionVis</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GifEncoder</name>
    <message>
        <source>Ошибка записи GIF: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Кадр другого размера, чем анимация.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Рисовалка всяких функций. Тевралин</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>График</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Количество итераций:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сжать по горизонтали</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>►◄</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сжать по вертикали</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>▼
▲</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Посмотреть правее (→ на графике)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Правее</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>►</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Посмотреть ниже (↓ на графике)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ниже</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>▼</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Посмотреть выше (↑ на графике)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выше</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>▲</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Посмотреть левее (← на графике)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Левее</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>◄</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сетка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Оси</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Вид по умолчанию: x от −10 до 10 (0 на графике)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Вид по умолчанию</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>►0◄</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отдалить по обеим осям (− на графике)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отдалить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>▼
► ◄
▲</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Приблизить по обеим осям (+ на графике)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Приблизить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>▲
◄ ►
▼</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Растянуть по горизонтали</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>◄►</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Растянуть по вертикали</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>▲
▼</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Одинаковый масштаб по обеим осям</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Одинаковый масштаб</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1:1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Вписать кривую в вид (F на графике)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Вписать кривую</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Формула</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Загрузить состояние...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить состояние...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Справка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ни одной</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>у последнего оператора нет =</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>после имени стоит не =</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>после = ничего нет</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не хватает операнда в конце</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не закрыта скобка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>после точки нет цифры</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>вызов оборван после аргумента</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>после e нет ни цифры, ни -</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не закрыт вызов с двумя аргументами</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>после e- нет цифры</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>после аргумента нет ни , ни )</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>нет такой функции одного аргумента</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>нет такой функции двух аргументов</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>пропущен операнд перед ) или ,</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>после выражения лишние символы</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>недопустимый символ в выражении</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>вложенность глубже %1 уровней</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>неизвестная ошибка</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Вычисляются: %1; читаются: %2.
Нужно одно из двух: вычислить одну из x, y, r, a и читать другую из них (график, полярная кривая, окружность или луч), либо вычислить две из x, y, r, a и читать только t (параметрическая кривая). Особую переменную, которую формула вычисляет, читать нельзя.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>too long to draw</source>
        <translation>слишком длинная, не рисуется</translation>
    </message>
    <message>
        <source>Формула длиннее %1 знаков (не считая пробелов) сохраняется, но не проверяется и не рисуется.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>too much...</source>
        <translation>слишком много имён...</translation>
    </message>
    <message>
        <source>больше двух разных имён слева от =</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>parser error: %1</source>
        <translation>ошибка разбора: %1</translation>
    </message>
    <message>
        <source>wrong variables</source>
        <translation>не те переменные</translation>
    </message>
    <message>
        <source>correct</source>
        <translation>верно</translation>
    </message>
    <message>
        <source>Сохранение состояния</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось сохранить состояние в файл «%1»:
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Загрузка состояния</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось загрузить состояние из файла «%1»:
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>не задано имя файла</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>файл больше %1 МиБ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Править целиком</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Формула из %1 знаков слишком велика для поля: показано только её начало, без правки. Сохраняется она целиком.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>это не файл состояния или он повреждён</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>help.htm</source>
        <comment>the name of the help file in this language</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файлы состояния (*.state)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Все файлы (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>начало диапазона %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>конец диапазона %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>значение %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Повторить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>правку формулы</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>число отрезков</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>вид</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>проигрывание</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>загрузку состояния</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Закрепление кривой</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Закреплённые кривые прочитать не удалось; остальное состояние загружено.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось прочитать закреплённых кривых: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл записан более новой версией программы: прочитано то, что ей известно, остальное пропущено.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PictureActions</name>
    <message>
        <source>Сохранить рисунок...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Копировать рисунок</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Рисунок PNG, %1×, но не больше %2 мегапикселей: %3 × %4 точек (*.png)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Рисунок PNG, %1× (*.png)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Рисунок SVG (*.svg)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Документ PDF (*.pdf)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Рисунок не сохранён</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось сохранить рисунок в файл «%1».
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Рисунок не скопирован</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Рисунок пуст: у графика нет размера.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не хватает памяти для рисунка %1 × %2 точек.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить рисунок</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Рисунок сохраняется только в файлы PNG, SVG и PDF, а у имени «%1» расширение «.%2».
Укажите имя с расширением .png, .svg или .pdf или без расширения.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл «%1» уже есть.
Заменить его?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PinActions</name>
    <message>
        <source>Закрепить кривую</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Закрепить кривую (P): оставить её на графике рядом с изменяемой, в своём цвете; не больше %1 кривых</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Открепить все</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Открепить все (Shift+P): убрать все закреплённые кривые</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Закрепить можно только правильную формулу.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Закреплено уже %1 кривых, больше нельзя. Открепите одну из них крестиком в легенде или все сразу командой «Открепить все».</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Эту кривую не удалось закрепить.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Производная</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Производная (D): закрепить производную кривой; у параметрической и полярной кривой — её наклон dy/dx против x</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Производную можно закрепить только у правильной формулы.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Производные выше %1-го порядка не строятся.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>закрепление производной</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Скрыть</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Показать</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Открепить</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>закрепление кривой</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>открепление всех кривых</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>открепление кривой</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>показ кривой</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>скрытие кривой</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 от %2 до %3, отрезков: %4</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlotExporter</name>
    <message>
        <source>Рисунок пуст: у графика нет размера.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не хватает памяти для рисунка %1 × %2 точек.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось начать рисунок SVG.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось закончить рисунок SVG.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Размер страницы PDF не подходит к рисунку.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось начать документ PDF.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось закончить документ PDF.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PngStreamWriter</name>
    <message>
        <source>Не удалось записать рисунок PNG (%1).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PrintActions</name>
    <message>
        <source>Печать...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Предварительный просмотр...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>График не напечатан</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Рисунок пуст: у графика нет размера.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Принтер не принял рисунок.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Печать графика</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReadRegularFile</name>
    <message>
        <source>это не обычный файл</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>файл менялся, пока его читали</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SaveWholeFile</name>
    <message>
        <source>Файл записан не целиком.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Это не обычный файл: его нельзя заменить.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SweepSettings</name>
    <message>
        <source>Границы должны лежать между -1000000 и 1000000.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Границы равны: значению негде двигаться. Раздвиньте их.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Нижняя граница больше верхней. Поменяйте их местами.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SweepSettingsDialog</name>
    <message>
        <source>Проигрывание %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> с</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>туда и обратно</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>по кругу</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>один раз</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>От:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>До:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Период:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Движение:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
