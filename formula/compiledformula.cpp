/*
 * Translates checked formula statements into flat instructions for a machine with one accumulator,
 * acc, and a stack for pending left operands. A recursive descent parser, one method per grammar
 * level, emits code while it reads; its methods share the cursor, the nesting depth and the failed
 * flag. Constants and variables first get provisional slot numbers, which are replaced by final
 * positions once all statements are compiled, so the layout must come last. One statement that
 * cannot be compiled empties the whole result.
 */
#include "formula/compiledformula.h"

#include "formula/formulatext.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <utility>

namespace {

// Slots are numbered per kind while compiling; constants carry this bit
// until the slots are laid out.
constexpr std::uint32_t constantTag = 1u << 31;

// The table's own key where it has one, else the name itself.
QString KeyOf(const ValueTable &table, const QString &name)
{
    const auto found = table.constFind(name);
    return found == table.constEnd() ? name : found.key();
}

// Comparing bits keeps 0.0 and -0.0 apart, which compare equal as doubles, and lets a NaN match
// itself.
quint64 BitsOf(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

// Runs before every compilation and again when one fails, so a failure leaves no half-built
// programs behind.
void CompiledFormula::Clear()
{
    compiledText = QString();
    compiledStatements = StatementTable();
    programs.clear();
    code.clear();
    slotValues.clear();
    variableNames.clear();
    stack.clear();
    resultEntries.clear();
    variableEntries.clear();
    bound = false;
    dualSlots.clear();
    dualStack.clear();
    secondSlots.clear();
    secondStack.clear();
    firstDerivatives.clear();
    secondDerivatives.clear();
    derivativePrepared = false;
    constants.clear();
    variablesInOrderOfUse.clear();
    constantIndex.clear();
    variableIndex.clear();
}

void CompiledFormula::Compile(const QString &text, const StatementTable &statements,
                              const QStringList &checkedNames, const ValueTable &inputs,
                              const ValueTable &results, int maxDepth)
{
    Clear();
    QStringList names = checkedNames;
    // Sorting and dropping duplicates compiles each statement once, in an order that does not
    // depend on how the names were passed.
    names.sort();
    names.removeDuplicates();
    chars = text.data_ptr().data();
    depthLimit = maxDepth;
    for (const QString &name : std::as_const(names)) {
        const auto found = statements.constFind(name);
        if (found == statements.constEnd()) {
            Clear();
            return;
        }
        // All statements share one code vector; each program is the half-open range of it from
        // start to the size after compiling.
        const std::size_t start = code.size();
        const StatementSpan span = found.value();
        // Spans of this check lie in the text; anything else is left to the
        // interpreter, which clamps it.
        if (span.start > span.end || span.end > unsigned(text.size()) || !CompileStatement(span)) {
            Clear();
            return;
        }
        programs.push_back(Program{KeyOf(results, name), start, code.size(), span.end});
    }
    chars = nullptr;
    if (programs.empty())
        return;
    // Has to wait for the last statement, since a variable first met there can shift the positions
    // of the others.
    LayOutSlots();
    for (QString &name : variableNames)
        name = KeyOf(inputs, name);
    resultEntries.assign(programs.size(), nullptr);
    variableEntries.assign(variableNames.size(), nullptr);
    // Recorded only on success: after a failure, or with no names at all, these stay empty.
    compiledText = text;
    compiledStatements = statements;
}

// Succeeds only when the parser has used up the span exactly. In "a+b)" the sum ends at the
// bracket, short of the end, so the statement is refused.
bool CompiledFormula::CompileStatement(StatementSpan span)
{
    cursor = span.start;
    spanEnd = span.end;
    depth = 0;
    failed = false;
    CompileSum();
    return !failed && cursor == spanEnd;
}

// Limits recursion, which grows with brackets, calls, negations and the right side of a power. A
// caller that gets true lowers depth again when its part is done; paths that fail may skip that,
// because depth restarts at zero with the next statement.
bool CompiledFormula::EnterNesting()
{
    if (depth >= depthLimit) {
        failed = true;
        return false;
    }
    ++depth;
    return true;
}

// The code from first on is one constant or variable.
bool CompiledFormula::IsLoneLoad(std::size_t first) const
{
    return code.size() == first + 1 && code[first].operation == Operation::Load;
}

void CompiledFormula::Emit(Operation operation, std::uint8_t function, std::uint32_t slot,
                           std::uint32_t secondSlot)
{
    code.push_back(Instruction{operation, function, slot, secondSlot});
}

// Equal bits share one slot. The tag marks the number as an index into the constants, so constant
// 0 and variable 0 cannot be confused before the layout.
std::uint32_t CompiledFormula::ConstantSlot(double value)
{
    const quint64 bits = BitsOf(value);
    const auto found = constantIndex.constFind(bits);
    if (found != constantIndex.constEnd())
        return found.value();
    const auto slot = static_cast<std::uint32_t>(constants.size()) | constantTag;
    constants.push_back(value);
    constantIndex.insert(bits, slot);
    return slot;
}

// Numbers variables by first use: in "b+a*b", b gets 0 and a gets 1, and the second b finds 0
// again.
std::uint32_t CompiledFormula::VariableSlot(QStringView name)
{
    const QString key = name.toString();
    const auto found = variableIndex.constFind(key);
    if (found != variableIndex.constEnd())
        return found.value();
    const auto slot = static_cast<std::uint32_t>(variablesInOrderOfUse.size());
    variablesInOrderOfUse.push_back(key);
    variableIndex.insert(key, slot);
    return slot;
}

// The variables go first, in the order of the input table, so that one walk
// over the table reads them all; the constants follow.
void CompiledFormula::LayOutSlots()
{
    // For "b+a*2" the provisional numbers are b = 0, a = 1. Sorting by name makes byName {1, 0},
    // so position is {1, 0}: a moves to slot 0, b to slot 1, and the constant, index 0, lands at 2
    // + 0 = 2.
    const std::size_t variableCount = variablesInOrderOfUse.size();
    std::vector<std::uint32_t> byName(variableCount);
    std::iota(byName.begin(), byName.end(), 0u);
    std::sort(byName.begin(), byName.end(), [this](std::uint32_t a, std::uint32_t b) {
        return variablesInOrderOfUse[a] < variablesInOrderOfUse[b];
    });
    std::vector<std::uint32_t> position(variableCount);
    variableNames.reserve(variableCount);
    for (std::size_t i = 0; i < variableCount; ++i) {
        position[byName[i]] = static_cast<std::uint32_t>(i);
        variableNames.push_back(variablesInOrderOfUse[byName[i]]);
    }

    slotValues.assign(variableCount, 0.0);
    slotValues.insert(slotValues.end(), constants.begin(), constants.end());
    // Replays the pushes and pops to find the deepest stack any program needs. One running count
    // serves all programs, as each push is paired with a pop in the same expression and the count
    // is back at zero between statements.
    std::size_t depthNow = 0;
    std::size_t deepest = 0;
    const auto remap = [&](std::uint32_t slot) {
        return (slot & constantTag)
                   ? static_cast<std::uint32_t>(variableCount) + (slot & ~constantTag)
                   : position[slot];
    };
    for (Instruction &instruction : code) {
        if (ReadsSlot(instruction.operation))
            instruction.slot = remap(instruction.slot);
        if (ReadsSecondSlot(instruction.operation))
            instruction.secondSlot = remap(instruction.secondSlot);
        if (Pushes(instruction.operation))
            deepest = std::max(deepest, ++depthNow);
        else if ((instruction.operation >= Operation::AddPop &&
                  instruction.operation <= Operation::PowerPop) ||
                 instruction.operation == Operation::BinaryPop)
            --depthNow;
    }
    // Allocated at its full depth here.
    stack.assign(deepest, 0.0);
    // The provisional numbers mean nothing once the code is remapped, so the tables that gave them
    // out are emptied.
    constants.clear();
    variablesInOrderOfUse.clear();
    constantIndex.clear();
    variableIndex.clear();
}

// Decides which instructions the layout renumbers. The listed operations work on acc or the stack
// alone; an operation left out of the list is taken to read a slot, and its slot field must then
// hold a provisional number.
bool CompiledFormula::ReadsSlot(Operation operation)
{
    switch (operation) {
    case Operation::AddPop:
    case Operation::SubtractPop:
    case Operation::MultiplyPop:
    case Operation::DividePop:
    case Operation::PowerPop:
    case Operation::Negate:
    case Operation::Unary:
    case Operation::BinaryPop:
        return false;
    default:
        return true;
    }
}

// Relies on the order of the enum: the two-slot operations and their pushing forms must lie
// together between these two ends.
bool CompiledFormula::ReadsSecondSlot(Operation operation)
{
    return operation >= Operation::AddSlots && operation <= Operation::PushBinarySlots;
}

bool CompiledFormula::Pushes(Operation operation)
{
    return operation == Operation::PushLoad || operation == Operation::PushUnarySlot ||
           (operation >= Operation::PushAddSlots && operation <= Operation::PushBinarySlots);
}

// The form of an expression's first step that pushes acc first.
CompiledFormula::Operation CompiledFormula::PushForm(Operation first)
{
    switch (first) {
    case Operation::Load:
        return Operation::PushLoad;
    case Operation::UnarySlot:
        return Operation::PushUnarySlot;
    default:
        // Shifts by a fixed distance, so the pushing forms must follow the same order in the enum
        // as the two-slot forms they stand for.
        return static_cast<Operation>(
            static_cast<int>(first) +
            (static_cast<int>(Operation::PushAddSlots) - static_cast<int>(Operation::AddSlots)));
    }
}

// The form that reads both operands from their slots.
CompiledFormula::Operation CompiledFormula::SlotsForm(Operation slotForm)
{
    switch (slotForm) {
    case Operation::AddSlot:
        return Operation::AddSlots;
    case Operation::SubtractSlot:
        return Operation::SubtractSlots;
    case Operation::MultiplySlot:
        return Operation::MultiplySlots;
    case Operation::DivideSlot:
        return Operation::DivideSlots;
    case Operation::PowerSlot:
        return Operation::PowerSlots;
    default:
        // Only BinarySlot is left for this case among the forms the parser passes in.
        return Operation::BinarySlots;
    }
}

// The left operand is in a slot and the right one in acc, the reverse of the plain slot forms. The
// difference matters for subtraction, division, powers and functions: "a-b*c" becomes
// MultiplySlots b c, then SubtractFromSlot a.
CompiledFormula::Operation CompiledFormula::FromSlotForm(Operation slotForm)
{
    switch (slotForm) {
    case Operation::AddSlot:
        return Operation::AddFromSlot;
    case Operation::SubtractSlot:
        return Operation::SubtractFromSlot;
    case Operation::MultiplySlot:
        return Operation::MultiplyFromSlot;
    case Operation::DivideSlot:
        return Operation::DivideFromSlot;
    case Operation::PowerSlot:
        return Operation::PowerFromSlot;
    default:
        return Operation::BinaryFromSlot;
    }
}

// The right operand of a binary operation, then the operation. A lone
// constant or variable is folded into the operation that uses it; anything
// else is computed with the left operand pushed, unless the left is lone:
// it then waits in its slot, which nothing can change meanwhile.
void CompiledFormula::CompileRightOperand(std::size_t leftFirst, Level level, Operation slotForm,
                                          Operation popForm, std::uint8_t function)
{
    // Must be tested before the right operand adds code, because a lone load is recognised by
    // being last.
    const bool leftIsLone = IsLoneLoad(leftFirst);
    const std::uint32_t leftSlot = leftIsLone ? code[leftFirst].slot : 0;
    if (leftIsLone)
        code.pop_back();
    // With a lone left operand removed, the right operand's code starts where the left one stood,
    // so it sets acc without a push.
    const std::size_t first = code.size();
    (this->*level)();
    if (failed)
        return;
    if (IsLoneLoad(first)) {
        const std::uint32_t rightSlot = code[first].slot;
        if (leftIsLone) {
            // Both sides are lone, so "a+b" takes the single instruction AddSlots.
            code[first] = Instruction{SlotsForm(slotForm), function, leftSlot, rightSlot};
            return;
        }
        // The left value is already in acc: "a*b+c" becomes MultiplySlots a b, then AddSlot c.
        code[first].operation = slotForm;
        code[first].function = function;
        return;
    }
    if (leftIsLone) {
        Emit(FromSlotForm(slotForm), function, leftSlot);
        return;
    }
    // Every compiled expression starts by setting acc from slots alone, so
    // that step can push the left operand first.
    code[first].operation = PushForm(code[first].operation);
    // Takes the pushed left operand back. "a*b+c*d" becomes MultiplySlots a b, PushMultiplySlots c
    // d, AddPop, with one value on the stack.
    Emit(popForm, function);
}

/* sum = product {("+" | "-") product} */
void CompiledFormula::CompileSum()
{
    // Stays at the start of the whole sum, so on each turn everything compiled so far is the left
    // operand. That makes "a-b-c" mean (a-b)-c: SubtractSlots a b, then SubtractSlot c.
    const std::size_t first = code.size();
    CompileProduct();
    while (!failed && cursor < spanEnd) {
        const char16_t op = chars[cursor];
        // Any other character, such as a closing bracket or a comma, is left for the caller to
        // judge.
        if (op != u'+' && op != u'-')
            break;
        ++cursor;
        if (op == u'+')
            CompileRightOperand(first, &CompiledFormula::CompileProduct, Operation::AddSlot,
                                Operation::AddPop);
        else
            CompileRightOperand(first, &CompiledFormula::CompileProduct, Operation::SubtractSlot,
                                Operation::SubtractPop);
    }
}

/* product = power {("*" | "/") power} */
void CompiledFormula::CompileProduct()
{
    // Groups from the left like the sum, so "a/b*c" is (a/b)*c.
    const std::size_t first = code.size();
    CompilePower();
    while (!failed && cursor < spanEnd) {
        const char16_t op = chars[cursor];
        if (op != u'*' && op != u'/')
            break;
        ++cursor;
        if (op == u'*')
            CompileRightOperand(first, &CompiledFormula::CompilePower, Operation::MultiplySlot,
                                Operation::MultiplyPop);
        else
            CompileRightOperand(first, &CompiledFormula::CompilePower, Operation::DivideSlot,
                                Operation::DividePop);
    }
}

/* power = operand ["^" power] */
void CompiledFormula::CompilePower()
{
    // The right side is again a power, so powers group from the right: "2^3^2" is 2^9 = 512,
    // compiled as PowerSlots 3 2, then PowerFromSlot 2.
    const std::size_t first = code.size();
    CompileOperand();
    if (failed || !At(u'^'))
        return;
    // Each further "^" recurses once more, so a long chain counts against the depth limit as
    // brackets do.
    if (!EnterNesting())
        return;
    ++cursor;
    CompileRightOperand(first, &CompiledFormula::CompilePower, Operation::PowerSlot,
                        Operation::PowerPop);
    --depth;
}

/* operand = "-" product | "(" sum ")" | number | name "(" sum ["," sum] ")" | name */
void CompiledFormula::CompileOperand()
{
    // Reached when an operator or an opening bracket is the last thing in the span, and for an
    // empty span.
    if (cursor >= spanEnd) {
        failed = true;
        return;
    }
    const char16_t c = chars[cursor];
    if (IsLetterCode(c)) {
        CompileName();
    } else if (IsDigitCode(c)) {
        int errorCode = 0;
        const double value = ReadNumber(chars, cursor, spanEnd, errorCode);
        if (errorCode != 0)
            failed = true;
        else
            Emit(Operation::Load, 0, ConstantSlot(value));
    } else if (c == u'(') {
        CompileGroup();
    } else if (c == u'-') {
        CompileNegation();
    } else {
        failed = true;
    }
}

// The negation takes the whole product that follows. A negated constant is
// a constant: flipping the sign bit now or later gives the same bits.
void CompiledFormula::CompileNegation()
{
    if (!EnterNesting())
        return;
    ++cursor;
    const std::size_t first = code.size();
    // Taking a product and not an operand puts the minus outside powers and products: "-2^2" is
    // -4, and "2^-1*2" is 2^(-(1*2)) = 0.25.
    CompileProduct();
    --depth;
    if (failed)
        return;
    if (IsLoneLoad(first) && (code[first].slot & constantTag)) {
        const double value = constants[code[first].slot & ~constantTag];
        // The negated value gets a slot of its own, because other instructions may share the slot
        // of the positive one.
        code[first].slot = ConstantSlot(-value);
        return;
    }
    Emit(Operation::Negate);
}

// Brackets emit no code of their own, so "(a)" is still a lone load and folds into an operation
// just as "a" does.
void CompiledFormula::CompileGroup()
{
    if (!EnterNesting())
        return;
    ++cursor;
    CompileSum();
    --depth;
    if (failed || !At(u')')) {
        failed = true;
        return;
    }
    ++cursor;
}

void CompiledFormula::CompileName()
{
    const unsigned int nameStart = cursor;
    while (cursor < spanEnd && IsLetterCode(chars[cursor]))
        ++cursor;
    const QStringView name(chars + nameStart, qsizetype(cursor - nameStart));
    // A name is a call only when the bracket follows at once; otherwise it is a variable.
    if (At(u'('))
        CompileCall(name);
    else
        Emit(Operation::Load, 0, VariableSlot(name));
}

// The name is looked up only after the first argument, since the character behind it, a comma or
// not, tells which table applies.
void CompiledFormula::CompileCall(QStringView name)
{
    if (!EnterNesting())
        return;
    ++cursor;
    const std::size_t first = code.size();
    CompileSum();
    if (failed || cursor >= spanEnd) {
        failed = true;
        return;
    }
    if (chars[cursor] == u',') {
        ++cursor;
        BinaryFunction function;
        if (!FindBinaryFunction(name, function)) {
            failed = true;
            return;
        }
        // The second argument is handled as the right operand of an operator, so "max(a,b)" also
        // becomes one instruction, BinarySlots. A second comma stops the parser short of the
        // closing bracket and fails the statement.
        CompileRightOperand(first, &CompiledFormula::CompileSum, Operation::BinarySlot,
                            Operation::BinaryPop, static_cast<std::uint8_t>(function));
    } else {
        UnaryFunction function;
        if (!FindUnaryFunction(name, function)) {
            failed = true;
            return;
        }
        // A function of a lone constant or variable reads its slot itself.
        if (IsLoneLoad(first)) {
            // Turns the load into the call in place and keeps its slot: "sin(x)" is one UnarySlot,
            // while "sin(x+1)" is AddSlots followed by Unary. A function of a constant is not
            // evaluated here, which random needs, as it must draw at each run.
            code[first].operation = Operation::UnarySlot;
            code[first].function = static_cast<std::uint8_t>(function);
        } else {
            Emit(Operation::Unary, static_cast<std::uint8_t>(function));
        }
    }
    --depth;
    if (failed || !At(u')')) {
        failed = true;
        return;
    }
    ++cursor;
}
