#ifndef COMPILEDFORMULA_H
#define COMPILEDFORMULA_H

#include "formula/builtinfunctions.h"
#include "formula/dualnumber.h"
#include "formula/nesteddual.h"
#include "formula/sampleblock.h"
#include "formula/valuetable.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

// The statements of a checked formula, translated once into short programs
// for an accumulator machine, so that a sample costs no reading of the text.
//
// A program does what the interpreter does, in the same order: the same
// operations on the same doubles, the same function code, the same draws of
// "random". Constants are read once by the interpreter's number reader;
// variables are read from the input table once per evaluation, which is
// exact because no statement writes what another reads.
class CompiledFormula
{
public:
    // Translates the named statements of the checked text; if any cannot be
    // followed, nothing is kept and the interpreter stays in charge.
    // The keys of the two tables are taken over where they exist, so that
    // evaluating compares the names by their data pointers.
    void Compile(const QString &text, const StatementTable &statements,
                 const QStringList &checkedNames, const ValueTable &inputs,
                 const ValueTable &results, int maxDepth);
    void Clear();

    // True while the programs stand for this very text and statement table.
    bool Matches(const QString &text, const StatementTable &statements) const
    {
        // A copy that shares the data is the only way to the same pointer:
        // a changed text would have detached from compiledText.
        return !programs.empty() && text.constData() == compiledText.constData() &&
               text.size() == compiledText.size() && statements.isSharedWith(compiledStatements);
    }
    // Matches, and the result table lists exactly the compiled statements.
    bool Covers(const QString &text, const StatementTable &statements, const ValueTable &inputs,
                const ValueTable &results) const;
    // Where Matches holds: evaluates every statement into results, or, if
    // the tables do not fit the programs, returns false having changed
    // nothing.
    bool EvaluateAll(ValueTable &inputs, ValueTable &results, std::uint32_t &randomState);
    // Finds once the entries the programs read and write, adding a missing
    // variable with 0.0 as an evaluation would; false, binding nothing, if
    // the result table does not list exactly the compiled statements.
    bool Bind(ValueTable &inputs, ValueTable &results);
    void Unbind() { bound = derivativePrepared = false; }
    // Ends the tie only where it is to these tables.
    void UnbindFrom(const ValueTable &inputs, const ValueTable &results)
    {
        if (boundInputs.table == &inputs && boundResults.table == &results)
            bound = derivativePrepared = false;
    }
    bool IsBound() const { return bound; }
    // Bound to these very tables, whose entries are still those bound: a
    // table copied since shares its entries and one written after a copy
    // has new ones, so either is found out here and goes by name.
    bool IsBoundTo(const ValueTable &inputs, const ValueTable &results) const
    {
        return bound && boundInputs.Holds(inputs) && boundResults.Holds(results);
    }
    // Where Matches and IsBoundTo hold: evaluates every statement through
    // the bound entries, with no lookup by name.
    void EvaluateBound(std::uint32_t &randomState);
    // Where IsBound holds: prepares the derivative with respect to the
    // bound input entry given (one the programs need not read, whose
    // derivative is then 0), so that evaluating it allocates nothing.
    void PrepareDerivative(const double *variableEntry);
    bool IsDerivativePrepared() const { return derivativePrepared; }
    // Where IsDerivativePrepared holds as well: EvaluateBound, and the first
    // (or first and second) derivative of every statement, in the order of
    // the statement names. The values keep EvaluateBound's bits.
    void EvaluateBoundWithDerivative(std::uint32_t &randomState);
    void EvaluateBoundWithSecondDerivative(std::uint32_t &randomState);
    const std::vector<double> &FirstDerivatives() const { return firstDerivatives; }
    // Where IsBound holds: lays out the block's rows for samples of the
    // bound input entry given (one the programs need not read) and spreads
    // the constants over their lanes.
    void PrepareBlock(const double *variableEntry, SampleBlock &block) const;
    bool IsBlockPrepared(const SampleBlock &block) const { return bound && block.stamp == tie; }
    // Where Matches, IsBoundTo and IsBlockPrepared hold: for each of count
    // (1 to SampleBlock::lanes) values of that input in turn, what
    // EvaluateBound gives, to the bit and with the same draws of "random",
    // into the block's result rows; the result entries end as after the
    // last value. False where stop was set between two steps: the rows are
    // then unfinished.
    bool EvaluateBoundBlock(SampleBlock &block, const double *values, std::size_t count,
                            std::uint32_t &randomState, const std::atomic<bool> *stop);
    const std::vector<double> &SecondDerivatives() const { return secondDerivatives; }
    // Derivatives of any order up to this one, on duals nested as deep. A
    // nested step costs about three of the step below it: at the eighth
    // order a long formula's sample would take a millisecond.
    static constexpr int maxDerivativeOrder = 4;
    // As PrepareDerivative, and ready for every order of derivatives up to
    // the one given (1 to maxDerivativeOrder), each on duals nested as deep.
    void PrepareDerivatives(const double *variableEntry, int order);
    int PreparedOrder() const { return derivativePrepared ? preparedOrder : 0; }
    // Where PreparedOrder is at least the order: EvaluateBound, and every
    // statement's derivatives up to that order; the values keep
    // EvaluateBound's bits.
    void EvaluateBoundToOrder(int order, std::uint32_t &randomState);
    // Of the last such evaluation: the k-th derivative of a statement, in
    // the order of the statement names (k = 0 is its value), for k up to
    // the order evaluated.
    double DerivativeOfOrder(std::size_t statement, int k) const
    {
        return orderDerivatives[statement * std::size_t(maxDerivativeOrder + 1) + std::size_t(k)];
    }
    // Where the interpreter's reader stops after evaluating all statements.
    unsigned int LastSpanEnd() const { return programs.empty() ? 0 : programs.back().end; }
    std::size_t InstructionCount() const { return code.size(); }

private:
    enum class Operation : std::uint8_t
    {
        Load,     // acc = slot
        PushLoad, // push acc, acc = slot
        AddSlot,
        SubtractSlot,
        MultiplySlot,
        DivideSlot,
        PowerSlot, // acc = acc op slot
        AddPop,
        SubtractPop,
        MultiplyPop,
        DividePop,
        PowerPop, // acc = popped op acc
        Negate,
        Unary,         // acc = f(acc)
        UnarySlot,     // acc = f(slot)
        PushUnarySlot, // push acc, acc = f(slot)
        BinarySlot,    // acc = f(acc, slot)
        BinaryPop,     // acc = f(popped, acc)
        AddFromSlot,
        SubtractFromSlot,
        MultiplyFromSlot,
        DivideFromSlot,
        PowerFromSlot,  // acc = slot op acc
        BinaryFromSlot, // acc = f(slot, acc)
        AddSlots,
        SubtractSlots,
        MultiplySlots,
        DivideSlots,
        PowerSlots,  // acc = slot op second slot
        BinarySlots, // acc = f(slot, second slot)
        PushAddSlots,
        PushSubtractSlots,
        PushMultiplySlots,
        PushDivideSlots,
        PushPowerSlots,
        PushBinarySlots, // push acc, then as above
    };

    struct Instruction
    {
        Operation operation;
        std::uint8_t function; // UnaryFunction or BinaryFunction
        std::uint32_t slot;
        std::uint32_t secondSlot;
    };

    struct Program
    {
        QString name;
        std::size_t start;
        std::size_t stop;
        unsigned int end;
    };

    using Level = void (CompiledFormula::*)();

    // Which table a binding points into, and into which of its data: the
    // entries of a table that owns its data alone stay where they are as
    // long as it keeps its size.
    struct TableMark
    {
        const ValueTable *table = nullptr;
        const double *first = nullptr;
        qsizetype size = 0;

        static const double *FirstEntry(const ValueTable &table)
        {
            return table.isEmpty() ? nullptr : &table.constBegin().value();
        }
        void Set(const ValueTable &bound)
        {
            table = &bound;
            first = FirstEntry(bound);
            size = bound.size();
        }
        bool Holds(const ValueTable &other) const
        {
            return &other == table && other.isDetached() && other.size() == size &&
                   FirstEntry(other) == first;
        }
    };

    bool CompileStatement(StatementSpan span);
    void CompileSum();
    void CompileProduct();
    void CompilePower();
    void CompileOperand();
    void CompileNegation();
    void CompileGroup();
    void CompileName();
    void CompileCall(QStringView name);
    void CompileRightOperand(std::size_t leftFirst, Level level, Operation slotForm,
                             Operation popForm, std::uint8_t function = 0);
    bool EnterNesting();
    bool At(char16_t c) const { return cursor < spanEnd && chars[cursor] == c; }
    bool IsLoneLoad(std::size_t first) const;
    static Operation FromSlotForm(Operation slotForm);
    static Operation SlotsForm(Operation slotForm);
    static Operation PushForm(Operation first);
    static bool ReadsSlot(Operation operation);
    static bool ReadsSecondSlot(Operation operation);
    static bool Pushes(Operation operation);
    void Emit(Operation operation, std::uint8_t function = 0, std::uint32_t slot = 0,
              std::uint32_t secondSlot = 0);
    std::uint32_t ConstantSlot(double value);
    std::uint32_t VariableSlot(QStringView name);
    void LayOutSlots();

    bool FindResults(ValueTable &results);
    bool ReadVariables(const ValueTable &inputs);
    void AddMissingVariables(ValueTable &inputs) const;
    double Run(const Program &program, std::uint32_t &randomState);
    template <typename T>
    T RunOn(const Program &program, const T *slot, T *top, std::uint32_t &randomState) const;
    template <typename T> void ReadBoundValues(std::vector<T> &into) const;
    template <int order> void PrepareNested(const double *variableEntry);
    template <int order> void EvaluateNested(std::uint32_t &randomState);
    bool RunBlock(const Program &program, SampleBlock &block, double *into, std::size_t count,
                  std::uint32_t &randomState, const std::atomic<bool> *stop) const;
    bool EvaluateLaneByLane(SampleBlock &block, const double *values, std::size_t count,
                            std::uint32_t &randomState, const std::atomic<bool> *stop);

    // What the programs were made from: copies share the data, and any
    // change to the parser's text or table detaches it from these.
    QString compiledText;
    StatementTable compiledStatements;

    std::vector<Program> programs;
    std::vector<Instruction> code;
    // The variables (sorted by name, as the input table) and then the constants.
    std::vector<double> slotValues;
    std::vector<QString> variableNames;
    std::vector<double> stack;
    std::vector<double *> resultEntries;
    std::vector<double *> variableEntries;
    TableMark boundInputs;
    TableMark boundResults;
    bool bound = false;
    // Counts the ties, so that a block laid out for an earlier one is known.
    std::uint64_t tie = 0;

    // The same slots and stack for the derivatives: the variable's slot
    // carries derivative 1, every other slot 0.
    using Dual1 = Dual<double>;
    using Dual2 = Dual<Dual<double>>;
    std::vector<Dual1> dualSlots;
    std::vector<Dual1> dualStack;
    std::vector<Dual2> secondSlots;
    std::vector<Dual2> secondStack;
    std::vector<double> firstDerivatives;
    std::vector<double> secondDerivatives;
    bool derivativePrepared = false;
    // The slots and stack of each depth of nesting, up to the prepared one.
    NestedDualBuffersUpTo<maxDerivativeOrder> nestedRuns;
    // Per statement its value and derivatives, maxDerivativeOrder + 1 each.
    std::vector<double> orderDerivatives;
    int preparedOrder = 0;

    // Only while compiling.
    const char16_t *chars = nullptr;
    unsigned int cursor = 0;
    unsigned int spanEnd = 0;
    int depth = 0;
    int depthLimit = 0;
    bool failed = false;
    std::vector<double> constants;
    std::vector<QString> variablesInOrderOfUse;
    QHash<quint64, std::uint32_t> constantIndex;
    QHash<QString, std::uint32_t> variableIndex;
};

#endif // COMPILEDFORMULA_H
