/*
 * Keeps the list of pinned curves, gives each a colour of the palette, hands them to a frame for
 * drawing and turns them into JSON and back. Add and ReadJson both build a pin through
 * PinnedCurve::Make and refuse it when that gives none. The colour index ties the parts together:
 * it selects the pen, marks the colour as used and is stored with the pin.
 */
#include "plot/curvepins.h"

#include "formula/compiledformula.h"
#include "plot/plotframe.h"

#include <QJsonObject>
#include <QJsonValue>

#include <array>
#include <cmath>
#include <limits>

namespace {

// Okabe and Ito's colours, the darker first; the yellow, faint on white,
// comes last.
constexpr std::array<QRgb, CurvePins::maxPins> palette = {
    qRgb(0x00, 0x72, 0xB2), qRgb(0xD5, 0x5E, 0x00), qRgb(0x00, 0x9E, 0x73), qRgb(0xCC, 0x79, 0xA7),
    qRgb(0xE6, 0x9F, 0x00), qRgb(0x56, 0xB4, 0xE9), qRgb(0x99, 0x99, 0x99), qRgb(0xF0, 0xE4, 0x42)};

constexpr double pinWidth = 1.5;

// PinObject writes by these names and ReadSpec and ReadJson read by them, so changing one makes
// stored pins lose that value or be skipped.
const QString formulaKey = QStringLiteral("formula");
const QString independentKey = QStringLiteral("independent");
const QString assignedKey = QStringLiteral("assigned");
const QString parametersKey = QStringLiteral("parameters");
const QString rangeMinKey = QStringLiteral("rangeMin");
const QString rangeMaxKey = QStringLiteral("rangeMax");
const QString samplesKey = QStringLiteral("samples");
const QString followsKey = QStringLiteral("follows");
const QString colourKey = QStringLiteral("colour");
const QString visibleKey = QStringLiteral("visible");
const QString orderKey = QStringLiteral("order");

// The bits a mask may hold, in the order LettersOf writes them. A letter not listed here is
// dropped in writing and refused in reading.
constexpr int letters[] = {LetterX, LetterY, LetterR, LetterA, LetterT};

QString LettersOf(int mask)
{
    QString text;
    for (const int letter : letters) {
        if (mask & letter) {
            text += VariableLetterName(letter);
        }
    }
    return text;
}

// -1 where the text is not letters, each once.
int MaskOf(const QString &text)
{
    // Empty text gives 0, which ReadSpec refuses for independent and assigned but accepts for
    // follows.
    int mask = 0;
    for (const QChar c : text) {
        int found = 0;
        for (const int letter : letters) {
            if (VariableLetterName(letter) == QString(c)) {
                found = letter;
            }
        }
        if (found == 0 || (mask & found)) {
            return -1;
        }
        mask |= found;
    }
    return mask;
}

// JSON has no infinities: they go as text.
QJsonValue NumberValue(double value)
{
    if (std::isfinite(value)) {
        return value;
    }
    // Tested before the sign, because NaN > 0 is false and would come out as minus infinity.
    if (std::isnan(value)) {
        return QStringLiteral("nan");
    }
    return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
}

// The counterpart of NumberValue. A missing key reads as empty text and fails, as does a number
// written as text, such as "5"; number is then left unchanged.
bool ReadNumber(const QJsonValue &value, double &number)
{
    if (value.isDouble()) {
        number = value.toDouble();
        return true;
    }
    const QString text = value.toString();
    constexpr double inf = std::numeric_limits<double>::infinity();
    if (text == QLatin1String("inf") || text == QLatin1String("-inf")) {
        number = text.startsWith(QLatin1Char('-')) ? -inf : inf;
        return true;
    }
    if (text == QLatin1String("nan")) {
        number = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    return false;
}

QJsonObject PinObject(const PinnedCurve &pin)
{
    const PinDefinition &request = pin.Definition();
    QJsonObject parameters;
    for (auto it = request.parameters.cbegin(); it != request.parameters.cend(); ++it) {
        parameters.insert(it.key(), NumberValue(it.value()));
    }
    QJsonObject object;
    object.insert(formulaKey, request.formula);
    object.insert(independentKey, LettersOf(request.independent));
    object.insert(assignedKey, LettersOf(request.assigned));
    object.insert(parametersKey, parameters);
    object.insert(followsKey, LettersOf(request.followedAxis));
    object.insert(rangeMinKey, NumberValue(request.rangeMin));
    object.insert(rangeMaxKey, NumberValue(request.rangeMax));
    object.insert(samplesKey, request.resolution);
    object.insert(colourKey, pin.ColourIndex());
    object.insert(visibleKey, pin.IsVisible());
    // Absent for a curve, so that a file without derivatives keeps its bytes.
    if (request.order > 0) {
        object.insert(orderKey, request.order);
    }
    return object;
}

// Checks the stored values before taking them over. After a false result the request may be partly
// filled, so the caller has to discard it.
bool ReadSpec(const QJsonObject &object, PinDefinition &request)
{
    constexpr int maxSamples = 10000;
    const int independent = MaskOf(object.value(independentKey).toString());
    const int assigned = MaskOf(object.value(assignedKey).toString());
    const QJsonValue samples = object.value(samplesKey);
    const QJsonValue order = object.value(orderKey);
    // A missing order is valid and becomes 0 below. Fractions are refused here, since toInt would
    // quietly turn 1.5 into its default.
    const bool orderRead =
        order.isUndefined() ||
        (order.isDouble() && order.toDouble() == std::floor(order.toDouble()) &&
         order.toDouble() >= 0 && order.toDouble() <= CompiledFormula::maxDerivativeOrder);
    const int follows = MaskOf(object.value(followsKey).toString());
    // Only a graph's axis is followed.
    const bool followable = follows == 0 || follows == LetterX || follows == LetterY;
    if (!followable || !orderRead || !object.value(formulaKey).isString() || independent <= 0 ||
        assigned <= 0 || !samples.isDouble() ||
        samples.toDouble() != std::floor(samples.toDouble()) || samples.toDouble() < 0 ||
        samples.toDouble() > maxSamples ||
        !ReadNumber(object.value(rangeMinKey), request.rangeMin) ||
        !ReadNumber(object.value(rangeMaxKey), request.rangeMax)) {
        return false;
    }
    request.formula = object.value(formulaKey).toString();
    request.independent = independent;
    request.assigned = assigned;
    request.resolution = samples.toInt();
    request.followedAxis = follows;
    request.order = order.toInt(0);
    // A missing parameters object reads as an empty one, but a single unreadable value rejects the
    // whole pin.
    const QJsonObject parameters = object.value(parametersKey).toObject();
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it) {
        double value = 0;
        if (!ReadNumber(it.value(), value)) {
            return false;
        }
        request.parameters.insert(it.key(), value);
    }
    return true;
}

} // namespace

QColor CurvePins::Colour(int colourIndex)
{
    // The modulo keeps any index, even a negative one, inside the palette.
    return QColor(palette[std::size_t(colourIndex) % palette.size()]);
}

QPen CurvePins::PenOf(int colourIndex)
{
    return QPen(QBrush(Colour(colourIndex), Qt::SolidPattern), pinWidth, Qt::SolidLine, Qt::FlatCap,
                Qt::RoundJoin);
}

// The lowest index no pin uses: with 0 and 2 taken it is 1, so the colour of a removed pin is
// given out again. The final 0 is reached only when each colour is in use.
int CurvePins::FreeColour() const
{
    for (int colour = 0; colour < maxPins; ++colour) {
        bool used = false;
        for (const auto &pin : pins) {
            used = used || pin->ColourIndex() == colour;
        }
        if (!used) {
            return colour;
        }
    }
    return 0;
}

// On false the list is as it was: a pin enters it only after Make has succeeded.
bool CurvePins::Add(const PinDefinition &request)
{
    if (IsFull()) {
        return false;
    }
    std::unique_ptr<PinnedCurve> pin = PinnedCurve::Make(request, FreeColour());
    if (!pin) {
        return false;
    }
    pins.push_back(std::move(pin));
    return true;
}

// An index out of range is ignored. Removing a pin moves the later ones down by one, so indices
// held by an earlier frame's legend no longer match.
void CurvePins::Remove(int index)
{
    if (index >= 0 && index < Count()) {
        pins.erase(pins.begin() + index);
    }
}

void CurvePins::AddToFrame(PlotFrame &frame)
{
    // Cleared first, so that filling the same frame again does not double its entries.
    frame.legend.clear();
    frame.pins.clear();
    for (int i = 0; i < Count(); ++i) {
        PinnedCurve &pin = At(i);
        if (pin.IsVisible()) {
            // The frame is given the trace's address, so the pin's trace has to stay in place
            // while the frame uses it. A hidden pin is not traced, yet it keeps its legend entry.
            frame.pins.push_back({&pin.TraceFor(frame.transform), PenOf(pin.ColourIndex())});
        }
        frame.legend.push_back({Colour(pin.ColourIndex()), pin.LegendText(), pin.IsVisible(), i});
    }
}

QJsonArray CurvePins::ToJson() const
{
    QJsonArray array;
    for (const auto &pin : pins) {
        array.append(PinObject(*pin));
    }
    return array;
}

// Replaces the present pins, even when the array is empty. Entries that cannot be read, or that no
// longer fit, are counted as skipped and the rest still load.
CurvePins::ReadResult CurvePins::ReadJson(const QJsonArray &array)
{
    ReadResult result;
    pins.clear();
    for (const QJsonValue &value : array) {
        PinDefinition request;
        const QJsonObject object = value.toObject();
        if (IsFull() || !value.isObject() || !ReadSpec(object, request)) {
            ++result.skipped;
            continue;
        }
        // A missing or unusable colour becomes -1 and is replaced by a free one. If two entries
        // both ask for 3, the first keeps it and the second gets the lowest unused index.
        const int colour = object.value(colourKey).toInt(-1);
        bool colourFree = colour >= 0 && colour < maxPins;
        for (const auto &pin : pins) {
            colourFree = colourFree && pin->ColourIndex() != colour;
        }
        std::unique_ptr<PinnedCurve> pin =
            PinnedCurve::Make(request, colourFree ? colour : FreeColour());
        if (!pin) {
            ++result.skipped;
            continue;
        }
        // Visibility is not part of the definition Make receives, so it is set afterwards; a pin
        // stored without it is shown.
        pin->SetVisible(object.value(visibleKey).toBool(true));
        pins.push_back(std::move(pin));
    }
    return result;
}
