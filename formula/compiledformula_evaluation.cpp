// The compiled programs at work: tied to a run's tables and evaluated.

#include "formula/compiledformula.h"

#include "formula/dualfunctions.h"
#include "formula/formulatext.h"

#include <cmath>
#include <iterator>
#include <type_traits>

namespace {

// Keys taken over from a table share its data: a pointer comparison then
// settles most lookups.
inline bool SameKey(const QString &a, const QString &b)
{
    // Equal pointers alone do not prove equal text, so the length is compared too.
    if (a.constData() == b.constData() && a.size() == b.size())
        return true;
    return SameName(a, b);
}

} // namespace

// Pairs the table's keys with the programs by position, so programs must stand in the table's key
// order; the same names in another order give false. Nothing is written or detached here, and the
// size test made first keeps the walk inside the table.
bool CompiledFormula::Covers(const QString &text, const StatementTable &statements,
                             const ValueTable &inputs, const ValueTable &results) const
{
    if (!Matches(text, statements) || &inputs == &results ||
        results.size() != qsizetype(programs.size()))
        return false;
    auto result = results.constBegin();
    for (const Program &program : programs) {
        if (!SameKey(result.key(), program.name))
            return false;
        ++result;
    }
    return true;
}

// Finds where each statement's value goes; false unless the table lists
// exactly the compiled statements. Writing detaches a shared table first, as
// the interpreter's walk over it does; an unshared one is walked as it is,
// which spares the call.
[[gnu::always_inline]] inline bool CompiledFormula::FindResults(ValueTable &results)
{
    if (results.size() != qsizetype(programs.size()))
        return false;
    if (!results.isDetached())
        results.detach();
    const ValueTable &entries = results;
    auto result = entries.constBegin();
    const std::size_t count = programs.size();
    for (std::size_t i = 0;; ++result) {
        // A mismatch partway leaves the earlier pointers in resultEntries already replaced, so
        // after a false return none of them may be used.
        if (!SameKey(result.key(), programs[i].name))
            return false;
        // The node belongs to this table alone, so it may be written.
        resultEntries[i] = const_cast<double *>(&result.value());
        // No step past the last entry: each step is a walk in the tree.
        if (++i == count)
            return true;
    }
}

// Copies every variable's value into its slot; false if one has no entry.
[[gnu::always_inline]] inline bool CompiledFormula::ReadVariables(const ValueTable &inputs)
{
    const std::size_t count = variableNames.size();
    if (count == 0)
        return true;
    // Both are sorted by name: one walk over a small table finds them all;
    // a large one is searched, so the cost never grows with its size.
    constexpr qsizetype walkPerVariable = 4;
    // With 3 variables a table of up to 12 entries is walked, while one of 13 is searched name by
    // name.
    if (inputs.size() > qsizetype(count) * walkPerVariable) {
        for (std::size_t i = 0; i < count; ++i) {
            const auto found = inputs.constFind(variableNames[i]);
            if (found == inputs.constEnd())
                return false;
            slotValues[i] = found.value();
        }
        return true;
    }
    auto entry = inputs.constBegin();
    const auto end = inputs.constEnd();
    // Names a and c against keys a, b, c: a matches and both sides move on, b sorts before c and
    // is skipped, then c matches. Against keys a and d the walk gives up at d, since no later key
    // can be c. This needs CompareNames to order names as the table does, and variableNames to
    // hold each name once, because a matched entry is left behind.
    for (std::size_t i = 0;;) {
        if (entry == end)
            return false;
        const QString &name = variableNames[i];
        if (SameKey(entry.key(), name)) {
            slotValues[i] = entry.value();
            if (++i == count)
                return true;
        } else if (CompareNames(entry.key(), name) > 0) {
            return false;
        }
        ++entry;
    }
}

// A variable that has no entry reads 0.0 and gains one, as in the interpreter.
void CompiledFormula::AddMissingVariables(ValueTable &inputs) const
{
    for (const QString &name : variableNames) {
        if (!inputs.contains(name))
            inputs.insert(name, 0.0);
    }
}

// One program on plain numbers or on dual numbers: the same steps in the
// same order, so the values of both have the same bits.
template <typename T>
[[gnu::always_inline]] inline T CompiledFormula::RunOn(const Program &program, const T *slot,
                                                       T *top, std::uint32_t &randomState) const
{
    const Instruction *instruction = code.data() + program.start;
    const Instruction *const stop = code.data() + program.stop;
    // acc holds the value being worked on, the stack only the left operands still waiting. Take
    // a*b + c*d with 2, 3, 4 and 5: MultiplySlots gives 6, PushMultiplySlots saves the 6 and gives
    // 20, AddPop takes the 6 back and gives 26. The stack's depth is not tested here, so the
    // caller's buffer must fit the deepest program.
    T acc{};
    for (; instruction != stop; ++instruction) {
        // The slot is read before the operation is looked at, so even an instruction that uses no
        // operand, such as AddPop or Negate, must carry an index inside the slot array.
        const T operand = slot[instruction->slot];
        switch (instruction->operation) {
        case Operation::Load:
            acc = operand;
            break;
        case Operation::PushLoad:
            *top++ = acc;
            acc = operand;
            break;
        case Operation::AddSlot:
            acc = acc + operand;
            break;
        case Operation::SubtractSlot:
            acc = acc - operand;
            break;
        case Operation::MultiplySlot:
            acc = acc * operand;
            break;
        case Operation::DivideSlot:
            acc = acc / operand;
            break;
        case Operation::PowerSlot:
            acc = ApplyBinary(BinaryFunction::Pow, acc, operand);
            break;
        case Operation::AddPop:
            acc = *--top + acc;
            break;
        // The popped value is the left operand: 9 on the stack and 4 in acc give 5.
        case Operation::SubtractPop:
            acc = *--top - acc;
            break;
        case Operation::MultiplyPop:
            acc = *--top * acc;
            break;
        case Operation::DividePop:
            acc = *--top / acc;
            break;
        case Operation::PowerPop:
            --top;
            acc = ApplyBinary(BinaryFunction::Pow, *top, acc);
            break;
        case Operation::Negate:
            acc = -acc;
            break;
        case Operation::Unary:
            // The state goes in by reference, so draws follow the order of the instructions;
            // moving one changes the numbers that later ones get.
            acc = ApplyUnary(static_cast<UnaryFunction>(instruction->function), acc, randomState);
            break;
        case Operation::UnarySlot:
            acc =
                ApplyUnary(static_cast<UnaryFunction>(instruction->function), operand, randomState);
            break;
        case Operation::PushUnarySlot:
            *top++ = acc;
            acc =
                ApplyUnary(static_cast<UnaryFunction>(instruction->function), operand, randomState);
            break;
        case Operation::BinarySlot:
            acc = ApplyBinary(static_cast<BinaryFunction>(instruction->function), acc, operand);
            break;
        case Operation::BinaryPop:
            --top;
            acc = ApplyBinary(static_cast<BinaryFunction>(instruction->function), *top, acc);
            break;
        case Operation::AddFromSlot:
            acc = operand + acc;
            break;
        // The FromSlot forms take the slot as the left operand: with 10 in the slot and 4 in acc
        // this gives 6, where SubtractSlot gives -6.
        case Operation::SubtractFromSlot:
            acc = operand - acc;
            break;
        case Operation::MultiplyFromSlot:
            acc = operand * acc;
            break;
        case Operation::DivideFromSlot:
            acc = operand / acc;
            break;
        case Operation::PowerFromSlot:
            acc = ApplyBinary(BinaryFunction::Pow, operand, acc);
            break;
        case Operation::BinaryFromSlot:
            acc = ApplyBinary(static_cast<BinaryFunction>(instruction->function), operand, acc);
            break;
        // The Push forms with two slots save acc for a later Pop and then share the code of the
        // plain form. Only these two-slot cases read secondSlot.
        case Operation::PushAddSlots:
            *top++ = acc;
            [[fallthrough]];
        case Operation::AddSlots:
            acc = operand + slot[instruction->secondSlot];
            break;
        case Operation::PushSubtractSlots:
            *top++ = acc;
            [[fallthrough]];
        case Operation::SubtractSlots:
            acc = operand - slot[instruction->secondSlot];
            break;
        case Operation::PushMultiplySlots:
            *top++ = acc;
            [[fallthrough]];
        case Operation::MultiplySlots:
            acc = operand * slot[instruction->secondSlot];
            break;
        case Operation::PushDivideSlots:
            *top++ = acc;
            [[fallthrough]];
        case Operation::DivideSlots:
            acc = operand / slot[instruction->secondSlot];
            break;
        case Operation::PushPowerSlots:
            *top++ = acc;
            [[fallthrough]];
        case Operation::PowerSlots:
            acc = ApplyBinary(BinaryFunction::Pow, operand, slot[instruction->secondSlot]);
            break;
        case Operation::PushBinarySlots:
            *top++ = acc;
            [[fallthrough]];
        case Operation::BinarySlots:
            acc = ApplyBinary(static_cast<BinaryFunction>(instruction->function), operand,
                              slot[instruction->secondSlot]);
            break;
        // A new operation needs its own case above: reaching this point is undefined behaviour,
        // not an error that shows itself.
        default:
            // The compiler emits nothing else; this spares the range check.
            __builtin_unreachable();
        }
    }
    return acc;
}

// RunOn moves its own copy of the stack pointer, so each program starts again at the bottom of the
// shared stack.
[[gnu::always_inline]] inline double CompiledFormula::Run(const Program &program,
                                                          std::uint32_t &randomState)
{
    return RunOn(program, slotValues.data(), stack.data(), randomState);
}

// The draws of "random" at several places go sample by sample, as one
// evaluation after the other makes them.
bool CompiledFormula::EvaluateLaneByLane(SampleBlock &block, const double *values,
                                         std::size_t count, std::uint32_t &randomState,
                                         const std::atomic<bool> *stop)
{
    const std::size_t variableCount = variableEntries.size();
    // The bound entries are read once for the whole block; between samples only the varying slot
    // changes.
    for (std::size_t i = 0; i < variableCount; ++i)
        slotValues[i] = *variableEntries[i];
    const std::size_t programCount = programs.size();
    for (std::size_t k = 0; k < count; ++k) {
        // Relaxed order is enough, as the flag hands over no other data. A stop leaves the samples
        // before k in their rows and the result table as it was.
        if (stop && stop->load(std::memory_order_relaxed))
            return false;
        // values[k] is read before place k of a result row is written, so values may itself be a
        // row of this block. With noSlot the slots stay the same, yet each sample still runs,
        // since a program may draw.
        if (block.varyingSlot != SampleBlock::noSlot)
            slotValues[block.varyingSlot] = values[k];
        // Two programs and two samples draw in the order: first program, second program for sample
        // 0, then both again for sample 1. Swapping the loops would hand the draws to other
        // samples.
        for (std::size_t p = 0; p < programCount; ++p)
            block.ResultRow(p)[k] = Run(programs[p], randomState);
    }
    // The table ends up with the last sample's values, as after single evaluations. count must be
    // at least 1, or count - 1 wraps around.
    for (std::size_t p = 0; p < programCount; ++p)
        *resultEntries[p] = block.ResultRow(p)[count - 1];
    return true;
}

// Evaluates without a binding, finding the entries by name on each call. The result table is
// checked first, so a false return comes before a variable is added, a number drawn or a result
// written.
bool CompiledFormula::EvaluateAll(ValueTable &inputs, ValueTable &results,
                                  std::uint32_t &randomState)
{
    // One table for both would let a result feed a later statement.
    if (&inputs == &results || !FindResults(results))
        return false;
    // The failed read may have filled only some slots; once the missing names are in the table,
    // the second read starts over and fills them all.
    if (!ReadVariables(inputs)) {
        AddMissingVariables(inputs);
        ReadVariables(inputs);
    }
    for (std::size_t i = 0; i < programs.size(); ++i)
        *resultEntries[i] = Run(programs[i], randomState);
    return true;
}

// Keeps the addresses of the table entries, so that the bound evaluations look up no names. The
// pointers hold only while those entries stay in place: removing one or detaching a table calls
// for a new Bind.
bool CompiledFormula::Bind(ValueTable &inputs, ValueTable &results)
{
    // Cleared before anything can fail, because FindResults may overwrite resultEntries and still
    // return false. The test for no programs comes ahead of it, since its loop reads an entry
    // before it compares the count.
    bound = derivativePrepared = false;
    if (programs.empty() || &inputs == &results || !FindResults(results))
        return false;
    // Unshared, so that a later write to an existing entry by name keeps it
    // where the binding points.
    if (!inputs.isDetached())
        inputs.detach();
    // Inserting into the map leaves its other nodes where they are, so addresses taken in earlier
    // rounds stay good.
    for (std::size_t i = 0; i < variableNames.size(); ++i) {
        auto found = inputs.find(variableNames[i]);
        if (found == inputs.end())
            found = inputs.insert(variableNames[i], 0.0);
        variableEntries[i] = &found.value();
    }
    boundInputs.Set(inputs);
    boundResults.Set(results);
    bound = true;
    // Each successful Bind gives a new number, even for the same tables; a failed one leaves it
    // alone.
    ++tie;
    return true;
}

// Needs a successful Bind, which is not tested here. The variables are all copied into their slots
// before the first program runs.
void CompiledFormula::EvaluateBound(std::uint32_t &randomState)
{
    const std::size_t variableCount = variableEntries.size();
    double *const slot = slotValues.data();
    double *const *const entries = variableEntries.data();
    for (std::size_t i = 0; i < variableCount; ++i)
        slot[i] = *entries[i];
    const std::size_t count = programs.size();
    for (std::size_t i = 0; i < count; ++i)
        *resultEntries[i] = Run(programs[i], randomState);
}

void CompiledFormula::PrepareDerivative(const double *variableEntry)
{
    // Buffers of higher order may still be seeded for another variable, so they no longer count as
    // prepared.
    preparedOrder = 0;
    const std::size_t slotCount = slotValues.size();
    dualSlots.assign(slotCount, Dual1{});
    secondSlots.assign(slotCount, Dual2{});
    for (std::size_t i = 0; i < slotCount; ++i) {
        // Variables take the first slots and constants the rest. A null variableEntry matches no
        // bound entry, so each slot is then seeded as a constant.
        const bool isVariable = i < variableEntries.size() && variableEntries[i] == variableEntry;
        const double d = isVariable ? 1.0 : 0.0;
        // Values of the constants now, of the variables at each evaluation.
        dualSlots[i] = {slotValues[i], d};
        // For x*x at x = 3 the slot is {{3, 1}, {1, 0}} and the product {{9, 6}, {6, 2}}: value 9,
        // first derivative 6 (held twice), second derivative 2.
        secondSlots[i] = {{slotValues[i], d}, {d, 0.0}};
    }
    dualStack.assign(stack.size(), Dual1{});
    secondStack.assign(stack.size(), Dual2{});
    firstDerivatives.assign(programs.size(), 0.0);
    secondDerivatives.assign(programs.size(), 0.0);
    // The buffers are filled either way, but they count as prepared only while the programs are
    // tied to tables.
    derivativePrepared = bound;
}

// Refreshes only the plain number in each variable's slot. The derivative parts keep the seeds set
// by PrepareDerivative, and the constants after the variables are not touched.
template <typename T> void CompiledFormula::ReadBoundValues(std::vector<T> &into) const
{
    const std::size_t variableCount = variableEntries.size();
    for (std::size_t i = 0; i < variableCount; ++i) {
        T &slot = into[i];
        const double value = *variableEntries[i];
        if constexpr (std::is_same_v<T, Dual1>) {
            slot.value = value;
        } else {
            slot.value.value = value;
        }
    }
}

// A value with no number has no derivative, whatever the rules gave.
void CompiledFormula::EvaluateBoundWithDerivative(std::uint32_t &randomState)
{
    ReadBoundValues(dualSlots);
    const std::size_t count = programs.size();
    for (std::size_t i = 0; i < count; ++i) {
        // One run yields both value and derivative, so "random" is drawn just as often as in
        // EvaluateBound.
        const Dual1 result = RunOn(programs[i], dualSlots.data(), dualStack.data(), randomState);
        *resultEntries[i] = result.value;
        // The test is needed because a rule can give a number at NaN: the one for Round gives
        // slope 0 there, as NaN is not half way.
        firstDerivatives[i] = std::isnan(result.value) ? NotANumber() : result.derivative;
    }
}

void CompiledFormula::EvaluateBoundWithSecondDerivative(std::uint32_t &randomState)
{
    ReadBoundValues(secondSlots);
    const std::size_t count = programs.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Dual2 result =
            RunOn(programs[i], secondSlots.data(), secondStack.data(), randomState);
        const bool noValue = std::isnan(result.value.value);
        *resultEntries[i] = result.value.value;
        firstDerivatives[i] = noValue ? NotANumber() : result.value.derivative;
        // A second derivative counts only where the value and the first derivative are both
        // numbers.
        secondDerivatives[i] = noValue || std::isnan(result.value.derivative)
                                   ? NotANumber()
                                   : result.derivative.derivative;
    }
}

template <int order> void CompiledFormula::PrepareNested(const double *variableEntry)
{
    using Nested = NestedDual<order>;
    // Each order has its own buffers, order 1 at index 0, so preparing one order does not disturb
    // another.
    NestedDualBuffers<order> &run = std::get<order - 1>(nestedRuns);
    const std::size_t slotCount = slotValues.size();
    run.operands.assign(slotCount, Nested{});
    for (std::size_t i = 0; i < slotCount; ++i) {
        if (i < variableEntries.size() && variableEntries[i] == variableEntry)
            MakeVariable(run.operands[i], slotValues[i]);
        else
            run.operands[i] = Constant<Nested>(slotValues[i]);
    }
    run.stack.assign(stack.size(), Nested{});
}

template <int order> void CompiledFormula::EvaluateNested(std::uint32_t &randomState)
{
    NestedDualBuffers<order> &run = std::get<order - 1>(nestedRuns);
    const std::size_t variableCount = variableEntries.size();
    // Only the plain part changes between runs; the seeds from PrepareNested stay in the other
    // parts.
    for (std::size_t i = 0; i < variableCount; ++i)
        PlainPart(run.operands[i]) = *variableEntries[i];
    const std::size_t count = programs.size();
    for (std::size_t i = 0; i < count; ++i) {
        const NestedDual<order> result =
            RunOn(programs[i], run.operands.data(), run.stack.data(), randomState);
        // Each program owns maxDerivativeOrder + 1 = 5 places whatever the order, so the program
        // at index 2 starts at 10. Place 0 holds the value, which also goes to the table.
        double *const derivatives =
            orderDerivatives.data() + i * std::size_t(maxDerivativeOrder + 1);
        DerivativesOf(result, derivatives);
        *resultEntries[i] = derivatives[0];
    }
}

// PrepareDerivative sets preparedOrder to 0 first, so a missing binding or an order outside 1 to 4
// leaves it at 0.
void CompiledFormula::PrepareDerivatives(const double *variableEntry, int order)
{
    PrepareDerivative(variableEntry);
    if (!derivativePrepared || order < 1 || order > maxDerivativeOrder)
        return;
    static_assert(maxDerivativeOrder == 4);
    // A switch, not a table of member pointers: the sanitizer misreads those.
    switch (order) {
    // Falling through prepares the lower orders too: order 3 fills the buffers for 3, 2 and 1, so
    // a later run may ask for any of them.
    case 4:
        PrepareNested<4>(variableEntry);
        [[fallthrough]];
    case 3:
        PrepareNested<3>(variableEntry);
        [[fallthrough]];
    case 2:
        PrepareNested<2>(variableEntry);
        [[fallthrough]];
    default:
        PrepareNested<1>(variableEntry);
    }
    orderDerivatives.assign(programs.size() * std::size_t(maxDerivativeOrder + 1), 0.0);
    preparedOrder = order;
}

// The order is not checked: anything but 1, 2 or 3 runs as 4, so the caller must keep it within
// preparedOrder.
void CompiledFormula::EvaluateBoundToOrder(int order, std::uint32_t &randomState)
{
    static_assert(maxDerivativeOrder == 4);
    switch (order) {
    case 1:
        EvaluateNested<1>(randomState);
        break;
    case 2:
        EvaluateNested<2>(randomState);
        break;
    case 3:
        EvaluateNested<3>(randomState);
        break;
    default:
        EvaluateNested<4>(randomState);
    }
}
