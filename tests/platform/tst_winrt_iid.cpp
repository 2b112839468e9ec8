// The IIDs of parameterised Windows Runtime types, derived from their type signatures, against
// the values Microsoft's SDK publishes for the same instances; the share sheet uses exactly these.

#include "platform/winrt_iid.h"

#include <QTest>

using quorvanta::winrt::Guid;

namespace {

// Parses a GUID that the tests take for granted. An unparsable one ends the whole run through
// qFatal, so the dereference below is reached only with a value; malformed input under test calls
// parseGuid directly instead.
Guid guid(const char *text)
{
    const std::optional<Guid> parsed = quorvanta::winrt::parseGuid(text);
    if (!parsed) {
        qFatal("not a GUID: %s", text);
    }
    return *parsed;
}

// Generic IIDs and the plain interfaces the instances are made of.
const char *const kIIterable = "faa585ea-6214-4217-afda-7f46de5869b3";
const char *const kIIterator = "6a79e863-4300-459a-9966-cbb660963ee1";
const char *const kIAsyncOperation = "9fc2b0bb-e446-44e2-aa61-9cab8f636af2";
const char *const kAsyncOperationCompletedHandler = "fcdcf02c-e5d8-4478-915a-4d90b74b83a5";
const char *const kTypedEventHandler = "9de1c534-6ae1-11e0-84e1-18a905bcc53f";
const char *const kIReference = "61c17706-2d65-11e0-9ae8-d48564015472";
const char *const kIStorageItem = "4207a996-ca2f-42f7-bde8-8b10457a7f30";

// A runtime class is identified in a signature by its name together with the IID of its default
// interface, so a typo in either changes every IID derived from it.
std::string storageFile()
{
    return quorvanta::winrt::runtimeClassSignature("Windows.Storage.StorageFile",
                                                   guid("fa3f6186-4214-428c-a64c-14c9ac7315ea"));
}

} // namespace

// Q_OBJECT in a .cpp file needs the .moc include at the end. Qt Test runs each private slot as a
// test and feeds it the rows of the slot with the same name plus "_data".
class TestWinrtIid : public QObject
{
    Q_OBJECT

private slots:
    void derivesPublishedIids_data()
    {
        using namespace quorvanta::winrt;
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QString>("published");

        // An interface argument is described by its IID alone, unlike the runtime class built by
        // storageFile().
        const std::string storageItem = interfaceSignature(guid(kIStorageItem));
        const auto row = [](const char *name, const std::string &signature, const char *iid) {
            QTest::newRow(name) << QString::fromStdString(signature) << QString::fromLatin1(iid);
        };
        // The expected text keeps its braces and lower case because it is compared with the output
        // of guidText, not with a parsed Guid. The third group of each published value starts with
        // 5, the mark of a name-based UUID.
        row("IAsyncOperation<StorageFile>",
            parameterizedSignature(guid(kIAsyncOperation), {storageFile()}),
            "{5e52f8ce-aced-5a42-95b4-f674dd84885e}");
        row("AsyncOperationCompletedHandler<StorageFile>",
            parameterizedSignature(guid(kAsyncOperationCompletedHandler), {storageFile()}),
            "{e521c894-2c26-5946-9e61-2b5e188d01ed}");
        row("IIterable<IStorageItem>", parameterizedSignature(guid(kIIterable), {storageItem}),
            "{bb8b8418-65d1-544b-b083-6d172f568c73}");
        row("IIterator<IStorageItem>", parameterizedSignature(guid(kIIterator), {storageItem}),
            "{05b487c2-3830-5d3c-98da-25fa11542dbd}");
        // Two arguments: their order is part of the hashed text, so the sender type must come
        // before the event arguments type.
        row("TypedEventHandler<DataTransferManager, DataRequestedEventArgs>",
            parameterizedSignature(
                guid(kTypedEventHandler),
                {runtimeClassSignature("Windows.ApplicationModel.DataTransfer.DataTransferManager",
                                       guid("a5caee9b-8708-49d1-8d36-67d25a8da00c")),
                 runtimeClassSignature(
                     "Windows.ApplicationModel.DataTransfer.DataRequestedEventArgs",
                     guid("cb8ba807-6ac5-43c9-8ac5-9ba232163182"))}),
            "{ec6f9cc8-46d0-5e0e-b4d2-7d7773ae37a0}");
        // Fundamental type arguments are spelt by their short names.
        row("IIterable<String>", parameterizedSignature(guid(kIIterable), {"string"}),
            "{e2fcc7c1-3bfc-5a0b-b2b0-72e769d1cb7e}");
        row("IReference<Int32>", parameterizedSignature(guid(kIReference), {"i4"}),
            "{548cefbd-bc8a-5fa0-8df2-957440fc8bf4}");
    }

    void derivesPublishedIids()
    {
        QFETCH(QString, signature);
        QFETCH(QString, published);
        const Guid derived = quorvanta::winrt::parameterizedIid(signature.toStdString());
        // Comparing text checks guidText along with the hash, and a failure prints both IIDs.
        QCOMPARE(QString::fromStdString(quorvanta::winrt::guidText(derived)), published);
    }

    void signaturesSpellGuidsInLowerCase()
    {
        // A GUID written in upper case in the documentation must not change the hash.
        const Guid upper = guid("{FAA585EA-6214-4217-AFDA-7F46DE5869B3}");
        // Also shows that parseGuid takes the braced form and the bare form as the same value.
        QCOMPARE(upper, guid(kIIterable));
        QCOMPARE(quorvanta::winrt::parameterizedSignature(upper, {"string"}),
                 std::string("pinterface({faa585ea-6214-4217-afda-7f46de5869b3};string)"));
    }

    void rejectsMalformedGuids_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        // One digit is missing from the last group, leaving 35 characters.
        QTest::newRow("short") << QStringLiteral("faa585ea-6214-4217-afda-7f46de5869b");
        QTest::newRow("not hex") << QStringLiteral("gaa585ea-6214-4217-afda-7f46de5869b3");
        // The groups have 9 and 3 digits instead of 8 and 4, so the total is still 36 characters
        // and a length check alone would let it through.
        QTest::newRow("dash moved") << QStringLiteral("faa585ea6-214-4217-afda-7f46de5869b3");
        // Braces are optional but must come as a pair.
        QTest::newRow("one brace") << QStringLiteral("{faa585ea-6214-4217-afda-7f46de5869b3");
    }

    void rejectsMalformedGuids()
    {
        QFETCH(QString, text);
        QVERIFY(!quorvanta::winrt::parseGuid(text.toStdString()));
    }
};

QTEST_APPLESS_MAIN(TestWinrtIid)
#include "tst_winrt_iid.moc"
