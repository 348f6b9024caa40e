// The compiled programs run over a block of samples: each step once for all
// lanes, so that a sample costs its maths and little dispatch. Every lane
// gets the very operations the one-sample run gives it, in the same order.

#include "formula/compiledformula.h"

#include "formula/vectorstate.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

// Every row is this many doubles long, and RunBlock reaches the next or previous stack level by
// adding or subtracting it, so the register rows must lie one after another.
constexpr std::size_t lanes = SampleBlock::lanes;

// The rows handed to one step are distinct, but for two rows that are only
// read; this lets the arithmetic run several lanes to an instruction.
using Row = double *__restrict;
using InRow = const double *__restrict;

// Writes a row from a different one. Handing it the same row twice would break the promise of
// __restrict, which is why MapInPlace exists. The forced inlining lets the loop see op itself
// instead of calling it once per lane.
template <typename Op>
[[gnu::always_inline]] inline void Map(Row out, InRow in, std::size_t n, Op op)
{
    for (std::size_t i = 0; i < n; ++i)
        out[i] = op(in[i]);
}

template <typename Op> [[gnu::always_inline]] inline void MapInPlace(Row acc, std::size_t n, Op op)
{
    for (std::size_t i = 0; i < n; ++i)
        acc[i] = op(acc[i]);
}

// acc = acc op right
template <typename Op>
[[gnu::always_inline]] inline void WithRight(Row acc, InRow right, std::size_t n, Op op)
{
    // The accumulator is the left operand here and the right one in WithLeft. The difference
    // matters for subtraction, division, powers and functions such as fmod.
    for (std::size_t i = 0; i < n; ++i)
        acc[i] = op(acc[i], right[i]);
}

// acc = left op acc
template <typename Op>
[[gnu::always_inline]] inline void WithLeft(Row acc, InRow left, std::size_t n, Op op)
{
    for (std::size_t i = 0; i < n; ++i)
        acc[i] = op(left[i], acc[i]);
}

template <typename Op>
[[gnu::always_inline]] inline void FromTwo(Row out, InRow left, InRow right, std::size_t n, Op op)
{
    // The inputs may be the same row, as when a variable is multiplied by itself, because both are
    // only read; out must be neither of them.
    for (std::size_t i = 0; i < n; ++i)
        out[i] = op(left[i], right[i]);
}

// The library's copy may use the wide registers and return with their upper
// state in use, which would slow every maths call after it.
void Copy(Row out, InRow in, std::size_t n = lanes)
{
    // With n below lanes, the rest of the row keeps what it held before.
    std::copy(in, in + n, out);
    VectorState::ClearUpper();
}

// The operators are types rather than function pointers, so each loop template is compiled with
// its own arithmetic inside.
struct Add
{
    double operator()(double a, double b) const { return a + b; }
};
struct Subtract
{
    double operator()(double a, double b) const { return a - b; }
};
struct Multiply
{
    double operator()(double a, double b) const { return a * b; }
};
struct Divide
{
    double operator()(double a, double b) const { return a / b; }
};
struct Power
{
    // Goes through ApplyBinary, so the power operator and the function pow share one piece of code
    // and give the same bits.
    double operator()(double a, double b) const { return ApplyBinary(BinaryFunction::Pow, a, b); }
};

// An empty object whose type carries the function. A generic lambda can read it back as a
// compile-time constant, which an ordinary argument would not allow.
template <UnaryFunction F> using UnaryConstant = std::integral_constant<UnaryFunction, F>;
template <BinaryFunction F> using BinaryConstant = std::integral_constant<BinaryFunction, F>;

// Whether a function is a few instructions on its argument: those run over
// every lane; library calls and draws of "random" only over the samples.
constexpr bool IsArithmetic(UnaryFunction function)
{
    // Leaving a function out of this list costs only speed, since it then runs over count lanes.
    // Random has to stay out: a lane beyond the samples would take a draw and shift all later
    // ones.
    return function == UnaryFunction::Abs || function == UnaryFunction::Sqr;
}

constexpr bool IsArithmetic(BinaryFunction function)
{
    return function == BinaryFunction::Max || function == BinaryFunction::Min ||
           function == BinaryFunction::More || function == BinaryFunction::Less;
}

// Runs body with the function as a constant, so that its choice is made
// once per step rather than once per lane.
template <typename Body>
[[gnu::always_inline]] inline void WithUnary(UnaryFunction function, Body body)
{
    // There is no default, so a function without a case here would never reach body and the
    // accumulator row would stay as it was. A new UnaryFunction needs its line.
    switch (function) {
    case UnaryFunction::Round:
        return body(UnaryConstant<UnaryFunction::Round>{});
    case UnaryFunction::Abs:
        return body(UnaryConstant<UnaryFunction::Abs>{});
    case UnaryFunction::Acos:
        return body(UnaryConstant<UnaryFunction::Acos>{});
    case UnaryFunction::Asin:
        return body(UnaryConstant<UnaryFunction::Asin>{});
    case UnaryFunction::Atan:
        return body(UnaryConstant<UnaryFunction::Atan>{});
    case UnaryFunction::Ceil:
        return body(UnaryConstant<UnaryFunction::Ceil>{});
    case UnaryFunction::Cos:
        return body(UnaryConstant<UnaryFunction::Cos>{});
    case UnaryFunction::Cosh:
        return body(UnaryConstant<UnaryFunction::Cosh>{});
    case UnaryFunction::Exp:
        return body(UnaryConstant<UnaryFunction::Exp>{});
    case UnaryFunction::Floor:
        return body(UnaryConstant<UnaryFunction::Floor>{});
    case UnaryFunction::Lg:
        return body(UnaryConstant<UnaryFunction::Lg>{});
    case UnaryFunction::Ln:
        return body(UnaryConstant<UnaryFunction::Ln>{});
    case UnaryFunction::Random:
        return body(UnaryConstant<UnaryFunction::Random>{});
    case UnaryFunction::Sin:
        return body(UnaryConstant<UnaryFunction::Sin>{});
    case UnaryFunction::Sinh:
        return body(UnaryConstant<UnaryFunction::Sinh>{});
    case UnaryFunction::Sqr:
        return body(UnaryConstant<UnaryFunction::Sqr>{});
    case UnaryFunction::Sqrt:
        return body(UnaryConstant<UnaryFunction::Sqrt>{});
    case UnaryFunction::Tan:
        return body(UnaryConstant<UnaryFunction::Tan>{});
    case UnaryFunction::Tanh:
        return body(UnaryConstant<UnaryFunction::Tanh>{});
    case UnaryFunction::Frac:
        return body(UnaryConstant<UnaryFunction::Frac>{});
    }
}

template <typename Body>
[[gnu::always_inline]] inline void WithBinary(BinaryFunction function, Body body)
{
    // As in WithUnary, a new BinaryFunction needs a case of its own, or its step does nothing.
    switch (function) {
    case BinaryFunction::Atan:
        return body(BinaryConstant<BinaryFunction::Atan>{});
    case BinaryFunction::Fmod:
        return body(BinaryConstant<BinaryFunction::Fmod>{});
    case BinaryFunction::Log:
        return body(BinaryConstant<BinaryFunction::Log>{});
    case BinaryFunction::Max:
        return body(BinaryConstant<BinaryFunction::Max>{});
    case BinaryFunction::Min:
        return body(BinaryConstant<BinaryFunction::Min>{});
    case BinaryFunction::Pow:
        return body(BinaryConstant<BinaryFunction::Pow>{});
    case BinaryFunction::Powi:
        return body(BinaryConstant<BinaryFunction::Powi>{});
    case BinaryFunction::More:
        return body(BinaryConstant<BinaryFunction::More>{});
    case BinaryFunction::Less:
        return body(BinaryConstant<BinaryFunction::Less>{});
    }
}

// How many lanes a step of the function runs over.
template <typename Function> constexpr std::size_t LanesOf(Function, std::size_t count)
{
    // The first argument is used only for its type. With count 5, abs covers all lanes, which
    // gives its loop a length fixed at compile time, while sin is called just 5 times.
    return IsArithmetic(Function::value) ? lanes : count;
}

// powi of an exponent that is the same in every lane, a constant or a
// parameter: truncated once, then what ApplyBinary gives each lane.
void PowiOfUniform(Row acc, double exponent, std::size_t count)
{
    int n = 0;
    // The exponent is the same for all samples, so one failed truncation makes every one of them
    // NaN. An exponent of 2.9 passes as n = 2 for the whole row.
    if (!TruncateExponent(exponent, n)) {
        std::fill_n(acc, count, std::nan(""));
        return;
    }
    for (std::size_t i = 0; i < count; ++i)
        acc[i] = IntegerPower(acc[i], n);
}

bool IsSet(const std::atomic<bool> *stop)
{
    // A null pointer means the run cannot be stopped. The relaxed load orders no other memory: a
    // set flag tells the caller to give up and nothing more.
    return stop && stop->load(std::memory_order_relaxed);
}

} // namespace

// Does the work that holds for as long as the binding does: the shape of the rows, the place of
// the varying input, the constants and the choice of evaluation path. EvaluateBoundBlock then
// fills only the variables' rows.
void CompiledFormula::PrepareBlock(const double *variableEntry, SampleBlock &block) const
{
    // Comes before the check for a binding, so that the early return does not skip it.
    block.Forget();
    if (!bound)
        return;
    const std::size_t variableCount = variableEntries.size();
    const std::size_t slotCount = slotValues.size();
    // The accumulator and every level of the stack.
    block.Shape(slotCount, stack.size() + 1, programs.size());
    block.varyingSlot = SampleBlock::noSlot;
    // The input is found by the address of its table entry, not by name. Variables take the first
    // slots, so the index is also the slot number. A null entry, or one the programs do not read,
    // leaves noSlot, and every row is then uniform.
    for (std::size_t i = 0; i < variableCount; ++i) {
        if (variableEntry && variableEntries[i] == variableEntry)
            block.varyingSlot = i;
    }
    // Constants follow the variables in slotValues. Spreading them once is enough because RunBlock
    // writes to register and result rows, never to a slot row.
    for (std::size_t i = variableCount; i < slotCount; ++i)
        std::fill_n(block.SlotRow(i), lanes, slotValues[i]);
    // Counted over the code of all programs together, since they draw from one random state.
    int randomPlaces = 0;
    for (const Instruction &instruction : code) {
        const bool unary = instruction.operation == Operation::Unary ||
                           instruction.operation == Operation::UnarySlot ||
                           instruction.operation == Operation::PushUnarySlot;
        if (unary && instruction.function == static_cast<std::uint8_t>(UnaryFunction::Random))
            ++randomPlaces;
    }
    // With places A and B and three samples, block steps would draw A A A B B B, whereas single
    // samples draw A B A B A B. A single place draws once per sample in sample order either way,
    // so it can stay on the fast path.
    block.laneByLane = randomPlaces > 1;
    // Set last, once the layout is complete. A later tie has another number, so IsBlockPrepared
    // then turns this layout down.
    block.stamp = tie;
}

// Loads the variables' rows, runs each program over them into its result row, and writes the
// result entries only when all programs have finished.
bool CompiledFormula::EvaluateBoundBlock(SampleBlock &block, const double *values,
                                         std::size_t count, std::uint32_t &randomState,
                                         const std::atomic<bool> *stop)
{
    // Values beyond one block are not evaluated; a caller with more samples has to call again.
    count = std::min(count, lanes);
    // Nothing is drawn or written for an empty block. The return also keeps count - 1 below from
    // wrapping around.
    if (count == 0)
        return true;
    if (block.laneByLane)
        return EvaluateLaneByLane(block, values, count, randomState, stop);
    // Every other variable keeps one value over the block.
    const std::size_t variableCount = variableEntries.size();
    // Read anew on each call, so a parameter changed in the table between blocks takes effect. The
    // varying input comes from values instead, and its table entry is neither read nor changed on
    // this path.
    for (std::size_t i = 0; i < variableCount; ++i) {
        if (i == block.varyingSlot)
            Copy(block.SlotRow(i), values, count);
        else
            std::fill_n(block.SlotRow(i), lanes, *variableEntries[i]);
    }
    const std::size_t programCount = programs.size();
    for (std::size_t p = 0; p < programCount; ++p) {
        // A stop leaves here before any result entry is touched, though the random state may
        // already have moved on.
        if (!RunBlock(programs[p], block, block.ResultRow(p), count, randomState, stop))
            return false;
    }
    // The last sample sits in lane count - 1; the lanes after it hold no sample.
    for (std::size_t p = 0; p < programCount; ++p)
        *resultEntries[p] = block.ResultRow(p)[count - 1];
    return true;
}

// One program over the block: acc is a row, and a push moves it one row on,
// leaving the pushed lanes where they are.
bool CompiledFormula::RunBlock(const Program &program, SampleBlock &block, double *into,
                               std::size_t count, std::uint32_t &randomState,
                               const std::atomic<bool> *stop) const
{
    // All programs share one code vector, and each owns the range from start up to, but not
    // including, stop.
    const Instruction *instruction = code.data() + program.start;
    const Instruction *const end = code.data() + program.stop;
    double *acc = block.RegisterRow(0);
    for (; instruction != end; ++instruction) {
        // Asked before every step, so a stop waits for at most one step over the block.
        if (IsSet(stop))
            return false;
        // A step that reads no slot has slot 0, whose row is there all the same.
        const double *slot = block.SlotRow(instruction->slot);
        const double *second = block.SlotRow(instruction->secondSlot);
        // Takes the function's tag and returns the operation for one lane. The random state is
        // held by reference, so each lane's draw continues from the one before it.
        const auto unary = [&](auto function) {
            const auto apply = [&randomState](double x) {
                return ApplyUnary(decltype(function)::value, x, randomState);
            };
            return apply;
        };
        const auto binary = [](auto function) {
            return [](double a, double b) { return ApplyBinary(decltype(function)::value, a, b); };
        };
        const auto function = instruction->function;
        // Plain arithmetic runs over all lanes, where the unused ones do no harm; powers and
        // library functions run over count lanes, as each lane costs a call.
        switch (instruction->operation) {
        case Operation::Load:
            Copy(acc, slot);
            break;
        case Operation::PushLoad:
            acc += lanes;
            Copy(acc, slot);
            break;
        case Operation::AddSlot:
            WithRight(acc, slot, lanes, Add{});
            break;
        case Operation::SubtractSlot:
            WithRight(acc, slot, lanes, Subtract{});
            break;
        case Operation::MultiplySlot:
            WithRight(acc, slot, lanes, Multiply{});
            break;
        case Operation::DivideSlot:
            WithRight(acc, slot, lanes, Divide{});
            break;
        case Operation::PowerSlot:
            WithRight(acc, slot, count, Power{});
            break;
        case Operation::AddPop:
            // The popped value is the left operand and the result takes its row. With 7 pushed and
            // 2 in the accumulator, stepping back puts acc on the 7, and SubtractPop, working the
            // same way, leaves 5 there.
            acc -= lanes;
            WithRight(acc, acc + lanes, lanes, Add{});
            break;
        case Operation::SubtractPop:
            acc -= lanes;
            WithRight(acc, acc + lanes, lanes, Subtract{});
            break;
        case Operation::MultiplyPop:
            acc -= lanes;
            WithRight(acc, acc + lanes, lanes, Multiply{});
            break;
        case Operation::DividePop:
            acc -= lanes;
            WithRight(acc, acc + lanes, lanes, Divide{});
            break;
        case Operation::PowerPop:
            acc -= lanes;
            WithRight(acc, acc + lanes, count, Power{});
            break;
        case Operation::Negate:
            // Flips the sign, so 0 becomes -0, which subtracting from 0 would not give.
            MapInPlace(acc, lanes, [](double x) { return -x; });
            break;
        case Operation::Unary:
            WithUnary(static_cast<UnaryFunction>(function),
                      [&](auto f) { MapInPlace(acc, LanesOf(f, count), unary(f)); });
            break;
        case Operation::PushUnarySlot:
            // Moves to a fresh row first, then shares the code of the form without a push; the
            // other push forms below do the same.
            acc += lanes;
            [[fallthrough]];
        case Operation::UnarySlot:
            WithUnary(static_cast<UnaryFunction>(function),
                      [&](auto f) { Map(acc, slot, LanesOf(f, count), unary(f)); });
            break;
        case Operation::BinarySlot:
            // A slot other than the varying one holds the same value in every lane, so lane 0 can
            // speak for the whole row. This applies only where the slot is the exponent: in
            // BinaryFromSlot it is the base.
            if (function == static_cast<std::uint8_t>(BinaryFunction::Powi) &&
                instruction->slot != block.varyingSlot) {
                PowiOfUniform(acc, *slot, count);
                break;
            }
            WithBinary(static_cast<BinaryFunction>(function),
                       [&](auto f) { WithRight(acc, slot, LanesOf(f, count), binary(f)); });
            break;
        case Operation::BinaryPop:
            acc -= lanes;
            WithBinary(static_cast<BinaryFunction>(function),
                       [&](auto f) { WithRight(acc, acc + lanes, LanesOf(f, count), binary(f)); });
            break;
        case Operation::AddFromSlot:
            // The slot is the left operand: with 10 in the slot and 4 in the accumulator,
            // SubtractFromSlot gives 6.
            WithLeft(acc, slot, lanes, Add{});
            break;
        case Operation::SubtractFromSlot:
            WithLeft(acc, slot, lanes, Subtract{});
            break;
        case Operation::MultiplyFromSlot:
            WithLeft(acc, slot, lanes, Multiply{});
            break;
        case Operation::DivideFromSlot:
            WithLeft(acc, slot, lanes, Divide{});
            break;
        case Operation::PowerFromSlot:
            WithLeft(acc, slot, count, Power{});
            break;
        case Operation::BinaryFromSlot:
            WithBinary(static_cast<BinaryFunction>(function),
                       [&](auto f) { WithLeft(acc, slot, LanesOf(f, count), binary(f)); });
            break;
        case Operation::PushAddSlots:
            acc += lanes;
            [[fallthrough]];
        case Operation::AddSlots:
            FromTwo(acc, slot, second, lanes, Add{});
            break;
        case Operation::PushSubtractSlots:
            acc += lanes;
            [[fallthrough]];
        case Operation::SubtractSlots:
            FromTwo(acc, slot, second, lanes, Subtract{});
            break;
        case Operation::PushMultiplySlots:
            acc += lanes;
            [[fallthrough]];
        case Operation::MultiplySlots:
            FromTwo(acc, slot, second, lanes, Multiply{});
            break;
        case Operation::PushDivideSlots:
            acc += lanes;
            [[fallthrough]];
        case Operation::DivideSlots:
            FromTwo(acc, slot, second, lanes, Divide{});
            break;
        case Operation::PushPowerSlots:
            acc += lanes;
            [[fallthrough]];
        case Operation::PowerSlots:
            // The accumulator is only written here, so what it held before does not matter.
            FromTwo(acc, slot, second, count, Power{});
            break;
        case Operation::PushBinarySlots:
            acc += lanes;
            [[fallthrough]];
        case Operation::BinarySlots:
            WithBinary(static_cast<BinaryFunction>(function),
                       [&](auto f) { FromTwo(acc, slot, second, LanesOf(f, count), binary(f)); });
            break;
        default:
            // The compiler emits nothing else; this spares the range check.
            __builtin_unreachable();
        }
    }
    // The whole row is copied, but only its first count lanes are results.
    Copy(into, acc);
    return true;
}
