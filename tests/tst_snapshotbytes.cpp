/*
 * Checks that packing a SnapshotBytes changes only how its bytes are held, while equality, Plain()
 * and PlainSize() keep answering as before. Entries builds data that compresses well and WithByte
 * derives variants one byte apart; the _data slot feeds such pairs to comparesByThePlainBytes,
 * which tries them with neither, one or both sides packed. The last two tests look at the storage
 * through IsPacked and HeldBytes: copies share one packed state, and random bytes stay plain after
 * Pack.
 */
#include "app/snapshotbytes.h"

#include <QRandomGenerator>
#include <QTest>

// The history's snapshot bytes: packed or not, a snapshot is the bytes it
// was made of, and compares by them alone.
class tst_SnapshotBytes : public QObject
{
    Q_OBJECT

private slots:
    void comparesByThePlainBytes_data();
    void comparesByThePlainBytes();
    void packingOneCopyPacksThemAll();
    void bytesThatDoNotShrinkStayPlain();
};

namespace {

// Large enough to be packed, and packing well: a table's worth of entries.
QByteArray Entries(qsizetype count)
{
    QByteArray bytes;
    bytes.reserve(count * 16);
    // Each entry takes 16 bytes and the numbers start over after 5000, so the text repeats every
    // 80,000 bytes; 100000 entries make 1,600,000 bytes.
    for (qsizetype i = 0; i < count; ++i)
        bytes += QByteArray::number(i % 5000).rightJustified(16, ' ');
    return bytes;
}

QByteArray WithByte(QByteArray bytes, qsizetype at, char value)
{
    // The parameter is a copy by value, so this write detaches it and the caller's array keeps its
    // bytes.
    bytes[at] = value;
    return bytes;
}

} // namespace

void tst_SnapshotBytes::comparesByThePlainBytes_data()
{
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<QByteArray>("right");
    const QByteArray large = Entries(100000);
    QVERIFY(large.size() >= SnapshotBytes::packMinBytes);
    QByteArray copy(large.constData(), large.size());
    QTest::newRow("equal") << large << copy;
    QTest::newRow("the first byte differs") << large << WithByte(large, 0, '#');
    QTest::newRow("the last byte differs") << large << WithByte(large, large.size() - 1, '#');
    QTest::newRow("a byte in the middle differs")
        << large << WithByte(large, large.size() / 2 + 1, '#');
    QTest::newRow("one byte shorter") << large << large.chopped(1);
    QTest::newRow("small, equal") << QByteArray("y=x") << QByteArray("y=x");
    QTest::newRow("small, different") << QByteArray("y=x") << QByteArray("y=2");
    QTest::newRow("both empty") << QByteArray() << QByteArray();
}

// Every way of packing the two sides gives the plain bytes' answer, and
// the plain bytes back.
void tst_SnapshotBytes::comparesByThePlainBytes()
{
    QFETCH(QByteArray, left);
    QFETCH(QByteArray, right);
    const bool equal = left == right;
    // Bit 0 packs the left side and bit 1 the right, so 0 packs neither and 3 packs both.
    for (int packing = 0; packing < 4; ++packing) {
        // Built anew each round, or the packing of an earlier round would carry over. Copying from
        // the raw pointer gives each side its own buffer.
        const SnapshotBytes a(QByteArray(left.constData(), left.size()));
        const SnapshotBytes b(QByteArray(right.constData(), right.size()));
        if (packing & 1)
            a.Pack();
        if (packing & 2)
            b.Pack();
        QCOMPARE(a == b, equal);
        QCOMPARE(b == a, equal);
        QCOMPARE(a.Plain(), left);
        QCOMPARE(b.Plain(), right);
        QCOMPARE(a.PlainSize(), left.size());
    }
}

void tst_SnapshotBytes::packingOneCopyPacksThemAll()
{
    const QByteArray plain = Entries(100000);
    const SnapshotBytes first(plain);
    const SnapshotBytes second = first;
    QVERIFY(!second.IsPacked());
    QCOMPARE(second.HeldBytes(), plain.size());
    first.Pack();
    QVERIFY(second.IsPacked());
    QVERIFY2(second.HeldBytes() < plain.size() / 4,
             qPrintable(QString::number(second.HeldBytes())));
    QCOMPARE(second.Plain(), plain);
    QVERIFY(second == SnapshotBytes(plain));
}

void tst_SnapshotBytes::bytesThatDoNotShrinkStayPlain()
{
    QByteArray noise(SnapshotBytes::packMinBytes * 2, Qt::Uninitialized);
    QRandomGenerator generator(34);
    // fillRange counts 32-bit values, not bytes, hence the division by 4.
    generator.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    const SnapshotBytes bytes(noise);
    bytes.Pack();
    QVERIFY(!bytes.IsPacked());
    QCOMPARE(bytes.HeldBytes(), noise.size());
    QCOMPARE(bytes.Plain(), noise);
}

QTEST_MAIN(tst_SnapshotBytes)
#include "tst_snapshotbytes.moc"
