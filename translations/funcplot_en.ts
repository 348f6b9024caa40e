<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>AnimationActions</name>
    <message>
        <source>Сохранить анимацию...</source>
        <translation>Save animation...</translation>
    </message>
    <message>
        <source>Сохранить анимацию</source>
        <translation>Save animation</translation>
    </message>
    <message>
        <source>Файл «%1» уже есть.
Заменить его?</source>
        <translation>The file “%1” already exists.
Replace it?</translation>
    </message>
    <message>
        <source>Рисунок пуст или на него не хватает памяти.</source>
        <translation>The picture is empty or there is not enough memory for it.</translation>
    </message>
    <message>
        <source>Это не обычный файл: его нельзя заменить.</source>
        <translation>This is not a regular file: it cannot be replaced.</translation>
    </message>
    <message>
        <source>Кадры анимации...</source>
        <translation>Animation frames...</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Анимация не сохранена</source>
        <translation>Animation not saved</translation>
    </message>
    <message>
        <source>Ничего не проигрывается. Нажмите ▶ у параметра, затем сохраните анимацию.</source>
        <translation>Nothing is playing. Press ▶ beside a parameter, then save the animation.</translation>
    </message>
    <message>
        <source>Анимация GIF, 1× (*.gif)</source>
        <translation>GIF animation, 1× (*.gif)</translation>
    </message>
    <message>
        <source>Анимация GIF, 2× (*.gif)</source>
        <translation>GIF animation, 2× (*.gif)</translation>
    </message>
    <message>
        <source>Анимация сохраняется только в файлы GIF, а у имени «%1» расширение «.%2».</source>
        <translation>An animation is saved only to GIF files, and the name “%1” has the extension “.%2”.</translation>
    </message>
    <message>
        <source>Не удалось сохранить анимацию в файл «%1».
%2</source>
        <translation>Could not save the animation to the file “%1”.
%2</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Рисует кривую маленькой программы-формулы.</source>
        <translation>Plots the curve of a small formula program.</translation>
    </message>
    <message>
        <source>Показать эту справку.</source>
        <translation>Displays this help.</translation>
    </message>
    <message>
        <source>Показать версию программы.</source>
        <translation>Displays version information.</translation>
    </message>
    <message>
        <source>Файл состояния, который открыть после запуска.</source>
        <translation>State file to open after start-up.</translation>
    </message>
    <message>
        <source>не больше одного файла состояния, а дано %1</source>
        <translation>one state file at most, got %1</translation>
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
        <translation>The range follows the view: the boxes show the visible part of the axis. Editing a box fixes the range; this button switches following back on.</translation>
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
        <translation>▶</translation>
    </message>
    <message>
        <source>Тяните влево или вправо, чтобы менять %1: шаг на точку, с Shift десятая шага, с Ctrl десять шагов</source>
        <translation>Drag left or right to change %1: a step per pixel, a tenth of a step with Shift, ten steps with Ctrl</translation>
    </message>
    <message>
        <source>Остановить %1 (Пробел в поле значения)</source>
        <translation>Pause %1 (Space in the value box)</translation>
    </message>
    <message>
        <source>Проиграть %1 между границами (Пробел в поле значения); настройки в контекстном меню</source>
        <translation>Play %1 between its bounds (Space in the value box); settings in the context menu</translation>
    </message>
</context>
<context>
    <name>ExploreMode</name>
    <message>
        <source>Исследовать</source>
        <translation>Explore</translation>
    </message>
    <message>
        <source>Исследовать график (E): точка на кривой под мышью с её координатами, нули, экстремумы, пересечения с осями, полюсы и разрывы; перетаскивание двигает вид, колесо масштабирует у мыши, Shift и рамка увеличивают выделенное. Esc — выйти.</source>
        <translation>Explore the plot (E): the point of the curve under the mouse with its coordinates, zeros, extrema, crossings of the axes, poles and jumps; dragging moves the view, the wheel zooms about the mouse, Shift and a box zoom into it. Esc leaves.</translation>
    </message>
</context>
<context>
    <name>ExploreOverlay</name>
    <message>
        <source>нуль</source>
        <translation>zero</translation>
    </message>
    <message>
        <source>пересечение с осью x</source>
        <translation>crossing of the x axis</translation>
    </message>
    <message>
        <source>пересечение с осью y</source>
        <translation>crossing of the y axis</translation>
    </message>
    <message>
        <source>минимум</source>
        <translation>minimum</translation>
    </message>
    <message>
        <source>максимум</source>
        <translation>maximum</translation>
    </message>
    <message>
        <source>полюс</source>
        <translation>pole</translation>
    </message>
    <message>
        <source>разрыв</source>
        <translation>jump</translation>
    </message>
    <message>
        <source>пересечение</source>
        <translation>meeting</translation>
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
        <translation>GIF writing error: %1</translation>
    </message>
    <message>
        <source>Кадр другого размера, чем анимация.</source>
        <translation>A frame of another size than the animation.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Рисовалка всяких функций. Тевралин</source>
        <translation>Plotter of all sorts of functions. Tevralin</translation>
    </message>
    <message>
        <source>График</source>
        <translation>Plot</translation>
    </message>
    <message>
        <source>0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Количество итераций:</source>
        <translation>Number of segments:</translation>
    </message>
    <message>
        <source>Сжать по горизонтали</source>
        <translation>Squeeze horizontally</translation>
    </message>
    <message>
        <source>►◄</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сжать по вертикали</source>
        <translation>Squeeze vertically</translation>
    </message>
    <message>
        <source>▼
▲</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Посмотреть правее (→ на графике)</source>
        <translation>Look further right (→ on the plot)</translation>
    </message>
    <message>
        <source>Правее</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>►</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Посмотреть ниже (↓ на графике)</source>
        <translation>Look further down (↓ on the plot)</translation>
    </message>
    <message>
        <source>Ниже</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>▼</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Посмотреть выше (↑ на графике)</source>
        <translation>Look further up (↑ on the plot)</translation>
    </message>
    <message>
        <source>Выше</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>▲</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Посмотреть левее (← на графике)</source>
        <translation>Look further left (← on the plot)</translation>
    </message>
    <message>
        <source>Левее</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>◄</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сетка</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>Оси</source>
        <translation>Axes</translation>
    </message>
    <message>
        <source>Вид по умолчанию: x от −10 до 10 (0 на графике)</source>
        <translation>Default view: x from −10 to 10 (0 on the plot)</translation>
    </message>
    <message>
        <source>Вид по умолчанию</source>
        <translation>Default view</translation>
    </message>
    <message>
        <source>►0◄</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отдалить по обеим осям (− на графике)</source>
        <translation>Zoom out on both axes (− on the plot)</translation>
    </message>
    <message>
        <source>Отдалить</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>▼
► ◄
▲</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Приблизить по обеим осям (+ на графике)</source>
        <translation>Zoom in on both axes (+ on the plot)</translation>
    </message>
    <message>
        <source>Приблизить</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>▲
◄ ►
▼</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Растянуть по горизонтали</source>
        <translation>Stretch horizontally</translation>
    </message>
    <message>
        <source>◄►</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Растянуть по вертикали</source>
        <translation>Stretch vertically</translation>
    </message>
    <message>
        <source>▲
▼</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Одинаковый масштаб по обеим осям</source>
        <translation>Same scale on both axes</translation>
    </message>
    <message>
        <source>Одинаковый масштаб</source>
        <translation>Same scale</translation>
    </message>
    <message>
        <source>1:1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Вписать кривую в вид (F на графике)</source>
        <translation>Fit the view to the curve (F on the plot)</translation>
    </message>
    <message>
        <source>Вписать кривую</source>
        <translation>Fit the curve</translation>
    </message>
    <message>
        <source>[]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Формула</source>
        <translation>Formula</translation>
    </message>
    <message>
        <source>Загрузить состояние...</source>
        <translation>Load state...</translation>
    </message>
    <message>
        <source>Сохранить состояние...</source>
        <translation>Save state...</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ни одной</source>
        <translation>none</translation>
    </message>
    <message>
        <source>у последнего оператора нет =</source>
        <translation>the last statement has no =</translation>
    </message>
    <message>
        <source>после имени стоит не =</source>
        <translation>the name is followed by something other than =</translation>
    </message>
    <message>
        <source>после = ничего нет</source>
        <translation>nothing follows the =</translation>
    </message>
    <message>
        <source>не хватает операнда в конце</source>
        <translation>an operand is missing at the end</translation>
    </message>
    <message>
        <source>не закрыта скобка</source>
        <translation>a parenthesis is not closed</translation>
    </message>
    <message>
        <source>после точки нет цифры</source>
        <translation>no digit after the point</translation>
    </message>
    <message>
        <source>вызов оборван после аргумента</source>
        <translation>the call ends after its argument</translation>
    </message>
    <message>
        <source>после e нет ни цифры, ни -</source>
        <translation>neither a digit nor - after e</translation>
    </message>
    <message>
        <source>не закрыт вызов с двумя аргументами</source>
        <translation>a two-argument call is not closed</translation>
    </message>
    <message>
        <source>после e- нет цифры</source>
        <translation>no digit after e-</translation>
    </message>
    <message>
        <source>после аргумента нет ни , ни )</source>
        <translation>neither , nor ) after the argument</translation>
    </message>
    <message>
        <source>нет такой функции одного аргумента</source>
        <translation>no one-argument function of this name</translation>
    </message>
    <message>
        <source>нет такой функции двух аргументов</source>
        <translation>no two-argument function of this name</translation>
    </message>
    <message>
        <source>пропущен операнд перед ) или ,</source>
        <translation>an operand is missing before ) or ,</translation>
    </message>
    <message>
        <source>после выражения лишние символы</source>
        <translation>characters left over after the expression</translation>
    </message>
    <message>
        <source>недопустимый символ в выражении</source>
        <translation>a character the expression cannot go on with</translation>
    </message>
    <message>
        <source>вложенность глубже %1 уровней</source>
        <translation>nesting deeper than %1 levels</translation>
    </message>
    <message>
        <source>неизвестная ошибка</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>Вычисляются: %1; читаются: %2.
Нужно одно из двух: вычислить одну из x, y, r, a и читать другую из них (график, полярная кривая, окружность или луч), либо вычислить две из x, y, r, a и читать только t (параметрическая кривая). Особую переменную, которую формула вычисляет, читать нельзя.</source>
        <translation>Computed: %1; read: %2.
A plot needs one of two: compute one of x, y, r, a and read another of them (a graph, a polar curve, a circle or a ray), or compute two of x, y, r, a and read only t (a parametric curve). A special variable the formula computes must not be read.</translation>
    </message>
    <message>
        <source>too long to draw</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Формула длиннее %1 знаков (не считая пробелов) сохраняется, но не проверяется и не рисуется.</source>
        <translation>A formula longer than %1 characters (blanks not counted) is saved but neither checked nor drawn.</translation>
    </message>
    <message>
        <source>too much...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>больше двух разных имён слева от =</source>
        <translation>more than two different names left of =</translation>
    </message>
    <message>
        <source>parser error: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>wrong variables</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>correct</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранение состояния</source>
        <translation>Saving the state</translation>
    </message>
    <message>
        <source>Не удалось сохранить состояние в файл «%1»:
%2</source>
        <translation>Could not save the state to the file “%1”:
%2</translation>
    </message>
    <message>
        <source>Загрузка состояния</source>
        <translation>Loading a state</translation>
    </message>
    <message>
        <source>Не удалось загрузить состояние из файла «%1»:
%2</source>
        <translation>Could not load a state from the file “%1”:
%2</translation>
    </message>
    <message>
        <source>не задано имя файла</source>
        <translation>no file name given</translation>
    </message>
    <message>
        <source>файл больше %1 МиБ</source>
        <translation>the file is larger than %1 MiB</translation>
    </message>
    <message>
        <source>Править целиком</source>
        <translation>Edit in full</translation>
    </message>
    <message>
        <source>Формула из %1 знаков слишком велика для поля: показано только её начало, без правки. Сохраняется она целиком.</source>
        <translation>A formula of %1 characters is too large for the editor: only its beginning is shown, read-only. It is saved whole.</translation>
    </message>
    <message>
        <source>это не файл состояния или он повреждён</source>
        <translation>this is not a state file, or it is damaged</translation>
    </message>
    <message>
        <source>она записана более новой версией программы</source>
        <translation>it was written by a later version of the program</translation>
    </message>
    <message>
        <source>help.htm</source>
        <comment>the name of the help file in this language</comment>
        <translation>help_en.htm</translation>
    </message>
    <message>
        <source>Файлы состояния (*.state)</source>
        <translation>State files (*.state)</translation>
    </message>
    <message>
        <source>Все файлы (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Повторить</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>правку формулы</source>
        <translation>formula edit</translation>
    </message>
    <message>
        <source>число отрезков</source>
        <translation>sample count</translation>
    </message>
    <message>
        <source>вид</source>
        <translation>view change</translation>
    </message>
    <message>
        <source>значение %1</source>
        <translation>value of %1</translation>
    </message>
    <message>
        <source>начало диапазона %1</source>
        <translation>start of the range of %1</translation>
    </message>
    <message>
        <source>конец диапазона %1</source>
        <translation>end of the range of %1</translation>
    </message>
    <message>
        <source>загрузку состояния</source>
        <translation>state load</translation>
    </message>
    <message>
        <source>проигрывание</source>
        <translation>play</translation>
    </message>
    <message>
        <source>Закрепление кривой</source>
        <translation>Pinning a curve</translation>
    </message>
    <message>
        <source>Закреплённые кривые прочитать не удалось; остальное состояние загружено.</source>
        <translation>The pinned curves could not be read; the rest of the state is loaded.</translation>
    </message>
    <message>
        <source>Не удалось прочитать закреплённых кривых: %1.</source>
        <translation>Pinned curves that could not be read: %1.</translation>
    </message>
    <message>
        <source>Файл записан более новой версией программы: прочитано то, что ей известно, остальное пропущено.</source>
        <translation>The file was written by a newer version of the program: what this one knows is read, the rest was skipped.</translation>
    </message>
</context>
<context>
    <name>PictureActions</name>
    <message>
        <source>Сохранить рисунок...</source>
        <translation>Save picture...</translation>
    </message>
    <message>
        <source>Копировать рисунок</source>
        <translation>Copy picture</translation>
    </message>
    <message>
        <source>Рисунок PNG, %1×, но не больше %2 мегапикселей: %3 × %4 точек (*.png)</source>
        <translation>PNG picture, %1×, but at most %2 megapixels: %3 × %4 pixels (*.png)</translation>
    </message>
    <message>
        <source>Рисунок PNG, %1× (*.png)</source>
        <translation>PNG picture, %1× (*.png)</translation>
    </message>
    <message>
        <source>Рисунок SVG (*.svg)</source>
        <translation>SVG picture (*.svg)</translation>
    </message>
    <message>
        <source>Документ PDF (*.pdf)</source>
        <translation>PDF document (*.pdf)</translation>
    </message>
    <message>
        <source>Рисунок не сохранён</source>
        <translation>Picture not saved</translation>
    </message>
    <message>
        <source>Не удалось сохранить рисунок в файл «%1».
%2</source>
        <translation>Could not save the picture to the file “%1”.
%2</translation>
    </message>
    <message>
        <source>Рисунок не скопирован</source>
        <translation>Picture not copied</translation>
    </message>
    <message>
        <source>Рисунок пуст: у графика нет размера.</source>
        <translation>The picture is empty: the plot has no size.</translation>
    </message>
    <message>
        <source>Не хватает памяти для рисунка %1 × %2 точек.</source>
        <translation>Not enough memory for a picture of %1 × %2 pixels.</translation>
    </message>
    <message>
        <source>Сохранить рисунок</source>
        <translation>Save picture</translation>
    </message>
    <message>
        <source>Рисунок сохраняется только в файлы PNG, SVG и PDF, а у имени «%1» расширение «.%2».
Укажите имя с расширением .png, .svg или .pdf или без расширения.</source>
        <translation>A picture is saved only as a PNG, SVG or PDF file, and the name “%1” ends in “.%2”.
Give a name ending in .png, .svg or .pdf, or one without an extension.</translation>
    </message>
    <message>
        <source>Файл «%1» уже есть.
Заменить его?</source>
        <translation>The file “%1” already exists.
Replace it?</translation>
    </message>
    <message>
        <source>Рисунок сохраняется в файл «%1»...</source>
        <translation>Saving the picture to the file “%1”...</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Кривая ещё строится...</source>
        <translation>The curve is still being traced...</translation>
    </message>
    <message>
        <source>Рисунок</source>
        <translation>Picture</translation>
    </message>
</context>
<context>
    <name>PinActions</name>
    <message>
        <source>Закрепить кривую</source>
        <translation>Pin the curve</translation>
    </message>
    <message>
        <source>Закрепить кривую (P): оставить её на графике рядом с изменяемой, в своём цвете; не больше %1 кривых</source>
        <translation>Pin the curve (P): keep it on the plot beside the one being edited, in a colour of its own; %1 curves at most</translation>
    </message>
    <message>
        <source>Открепить все</source>
        <translation>Unpin all</translation>
    </message>
    <message>
        <source>Открепить все (Shift+P): убрать все закреплённые кривые</source>
        <translation>Unpin all (Shift+P): remove every pinned curve</translation>
    </message>
    <message>
        <source>Закрепить можно только правильную формулу.</source>
        <translation>Only a correct formula can be pinned.</translation>
    </message>
    <message>
        <source>Закреплено уже %1 кривых, больше нельзя. Открепите одну из них крестиком в легенде или все сразу командой «Открепить все».</source>
        <translation>%1 curves are pinned already, no more can be. Unpin one with its cross in the legend, or all of them with «Unpin all».</translation>
    </message>
    <message>
        <source>Эту кривую не удалось закрепить.</source>
        <translation>This curve could not be pinned.</translation>
    </message>
    <message>
        <source>Производная</source>
        <translation>Derivative</translation>
    </message>
    <message>
        <source>Производная (D): закрепить производную кривой; у параметрической и полярной кривой — её наклон dy/dx против x</source>
        <translation>Derivative (D): pin the derivative of the curve; for a parametric or polar curve, its slope dy/dx against x</translation>
    </message>
    <message>
        <source>Производную можно закрепить только у правильной формулы.</source>
        <translation>Only the derivative of a correct formula can be pinned.</translation>
    </message>
    <message>
        <source>Производные выше %1-го порядка не строятся.</source>
        <translation>Derivatives above the order %1 are not drawn.</translation>
    </message>
    <message>
        <source>закрепление производной</source>
        <translation>pinning a derivative</translation>
    </message>
    <message>
        <source>Скрыть</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>Показать</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Открепить</source>
        <translation>Unpin</translation>
    </message>
    <message>
        <source>закрепление кривой</source>
        <translation>pinning a curve</translation>
    </message>
    <message>
        <source>открепление всех кривых</source>
        <translation>unpinning all curves</translation>
    </message>
    <message>
        <source>открепление кривой</source>
        <translation>unpinning a curve</translation>
    </message>
    <message>
        <source>показ кривой</source>
        <translation>showing a curve</translation>
    </message>
    <message>
        <source>скрытие кривой</source>
        <translation>hiding a curve</translation>
    </message>
    <message>
        <source>%1 от %2 до %3, отрезков: %4</source>
        <translation>%1 from %2 to %3, segments: %4</translation>
    </message>
</context>
<context>
    <name>PlotExporter</name>
    <message>
        <source>Рисунок пуст: у графика нет размера.</source>
        <translation>The picture is empty: the plot has no size.</translation>
    </message>
    <message>
        <source>Не хватает памяти для рисунка %1 × %2 точек.</source>
        <translation>Not enough memory for a picture of %1 × %2 pixels.</translation>
    </message>
    <message>
        <source>Не удалось начать рисунок SVG.</source>
        <translation>Could not begin the SVG picture.</translation>
    </message>
    <message>
        <source>Не удалось закончить рисунок SVG.</source>
        <translation>Could not finish the SVG picture.</translation>
    </message>
    <message>
        <source>Размер страницы PDF не подходит к рисунку.</source>
        <translation>The PDF page size does not fit the picture.</translation>
    </message>
    <message>
        <source>Не удалось начать документ PDF.</source>
        <translation>Could not begin the PDF document.</translation>
    </message>
    <message>
        <source>Не удалось закончить документ PDF.</source>
        <translation>Could not finish the PDF document.</translation>
    </message>
    <message>
        <source>Рисунок отменён.</source>
        <translation>The picture was cancelled.</translation>
    </message>
</context>
<context>
    <name>PngStreamWriter</name>
    <message>
        <source>Не удалось записать рисунок PNG (%1).</source>
        <translation>The PNG picture could not be written (%1).</translation>
    </message>
</context>
<context>
    <name>PrintActions</name>
    <message>
        <source>Печать...</source>
        <translation>Print...</translation>
    </message>
    <message>
        <source>Предварительный просмотр...</source>
        <translation>Print preview...</translation>
    </message>
    <message>
        <source>График не напечатан</source>
        <translation>Plot not printed</translation>
    </message>
    <message>
        <source>Рисунок пуст: у графика нет размера.</source>
        <translation>The picture is empty: the plot has no size.</translation>
    </message>
    <message>
        <source>Принтер не принял рисунок.</source>
        <translation>The printer did not take the picture.</translation>
    </message>
    <message>
        <source>Печать графика</source>
        <translation>Print the plot</translation>
    </message>
</context>
<context>
    <name>ReadRegularFile</name>
    <message>
        <source>это не обычный файл</source>
        <translation>this is not a regular file</translation>
    </message>
    <message>
        <source>файл менялся, пока его читали</source>
        <translation>the file changed while it was being read</translation>
    </message>
</context>
<context>
    <name>SaveWholeFile</name>
    <message>
        <source>Файл записан не целиком.</source>
        <translation>The file was not written whole.</translation>
    </message>
    <message>
        <source>Это не обычный файл: его нельзя заменить.</source>
        <translation>This is not a regular file: it cannot be replaced.</translation>
    </message>
</context>
<context>
    <name>SweepSettings</name>
    <message>
        <source>Границы должны лежать между -1000000 и 1000000.</source>
        <translation>The bounds must lie between -1000000 and 1000000.</translation>
    </message>
    <message>
        <source>Границы равны: значению негде двигаться. Раздвиньте их.</source>
        <translation>The bounds are equal: the value has nowhere to move. Move them apart.</translation>
    </message>
    <message>
        <source>Нижняя граница больше верхней. Поменяйте их местами.</source>
        <translation>The lower bound is above the upper one. Swap them.</translation>
    </message>
</context>
<context>
    <name>SweepSettingsDialog</name>
    <message>
        <source>Проигрывание %1</source>
        <translation>Playing %1</translation>
    </message>
    <message>
        <source> с</source>
        <translation> s</translation>
    </message>
    <message>
        <source>туда и обратно</source>
        <translation>back and forth</translation>
    </message>
    <message>
        <source>по кругу</source>
        <translation>in a loop</translation>
    </message>
    <message>
        <source>один раз</source>
        <translation>once</translation>
    </message>
    <message>
        <source>От:</source>
        <translation>From:</translation>
    </message>
    <message>
        <source>До:</source>
        <translation>To:</translation>
    </message>
    <message>
        <source>Период:</source>
        <translation>Period:</translation>
    </message>
    <message>
        <source>Движение:</source>
        <translation>Motion:</translation>
    </message>
</context>
<context>
    <name>SessionBar</name>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Вернуть работу от %1</source>
        <translation>Restore the work of %1</translation>
    </message>
</context>
<context>
    <name>SessionKeeper</name>
    <message>
        <source>не удалось создать папку «%1»</source>
        <translation>the folder “%1” could not be created</translation>
    </message>
    <message>
        <source>в папку «%1» нельзя писать</source>
        <translation>the folder “%1” cannot be written to</translation>
    </message>
    <message>
        <source>открыто слишком много окон</source>
        <translation>too many windows are open</translation>
    </message>
    <message>
        <source>Прошлая работа из «%1» пропущена: %2</source>
        <translation>Earlier work in “%1” was skipped: %2</translation>
    </message>
    <message>
        <source>Работу из «%1» вернуть не удалось: %2</source>
        <translation>The work in “%1” could not be restored: %2</translation>
    </message>
    <message>
        <source>Работа не сохраняется на случай сбоя: %1</source>
        <translation>The work is not being kept in case of a crash: %1</translation>
    </message>
</context>
</TS>
