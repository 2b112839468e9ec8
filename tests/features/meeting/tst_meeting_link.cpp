// What the join screen makes of what a user types or pastes: the address the meeting window
// opens, or why it was refused.

#include "features/meeting/meeting_link.h"

#include <QTest>

// Test data cells are stored by metatype, so the enum has to be declared as one before
// addColumn<MeetingLinkError> and QFETCH use it below. The macro must stay at global scope.
Q_DECLARE_METATYPE(MeetingLinkError)

class TestMeetingLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this table with accepted() by the _data suffix and runs that slot once per
    // row. Column names must match the variables fetched there.
    void accepted_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("passcode");
        QTest::addColumn<QString>("address");

        // Cells go in by position, so the order here must follow the addColumn calls. Expected
        // addresses pass through fromLatin1, so anything beyond Latin-1 has to be written
        // percent-encoded.
        const auto row = [](const char *name, const QString &input, const QString &passcode,
                            const char *address) {
            QTest::newRow(name) << input << passcode << QString::fromLatin1(address);
        };
        row("Meet code", "abc-defg-hij", "", "https://meet.google.com/abc-defg-hij");
        row("Meet code in capitals", "ABC-DEFG-HIJ", "", "https://meet.google.com/abc-defg-hij");
        row("Meet code without separators", "abcdefghij", "",
            "https://meet.google.com/abc-defg-hij");
        // U+3000 is the ideographic space. Blanks go from the middle as well as the ends, then the
        // ten letters are lowercased and regrouped 3-4-3.
        row("Meet code with blanks and full-width spaces", QStringLiteral("\u3000ABC DEFG\tHIJ "),
            "", "https://meet.google.com/abc-defg-hij");
        row("Meet code: the passcode is not used", "abc-defg-hij", "1234",
            "https://meet.google.com/abc-defg-hij");
        row("Zoom ID in three groups", "123 456 7890", "", "https://zoom.us/wc/join/1234567890");
        // The typed passcode loses its outer blanks, so " 9xY " is sent as 9xY.
        row("Zoom ID with hyphens and a passcode", "123-456-789", " 9xY ",
            "https://zoom.us/wc/join/123456789?pwd=9xY");
        row("Zoom ID of 11 digits", "12345678901", "", "https://zoom.us/wc/join/12345678901");
        // A blank inside a passcode is kept and becomes %20. A raw + could be read as a space, and
        // a raw & or # would end the value early.
        row("passcode with the query's own signs", "1234567890", "a+b&c#d%e f",
            "https://zoom.us/wc/join/1234567890?pwd=a%2Bb%26c%23d%25e%20f");
        // U+65E5 is three bytes in UTF-8, hence %E6%97%A5.
        row("passcode with the marks left alone and UTF-8", "1234567890",
            QStringLiteral("-_.!~*'()\u65e5"),
            "https://zoom.us/wc/join/1234567890?pwd=-_.!~*'()%E6%97%A5");
        // The regional host survives; only the path changes, from /j/ID to /wc/join/ID.
        row("regional Zoom link keeps its passcode",
            "https://us02web.zoom.us/j/85012345678?pwd=AbC.1", "",
            "https://us02web.zoom.us/wc/join/85012345678?pwd=AbC.1");
        row("the typed passcode wins over the link's",
            "https://us02web.zoom.us/j/85012345678?pwd=AbC.1", "x y",
            "https://us02web.zoom.us/wc/join/85012345678?pwd=x%20y");
        // The ID is also found between /wc/ and /join. The link's pwd is already encoded and must
        // not be encoded twice: p%2Bq stays p%2Bq and does not become p%252Bq.
        row("web-client link: port, other parameters and fragment dropped",
            "https://company.zoom.us:8443/wc/1234567890/join?uname=Bob&pwd=p%2Bq#top", "",
            "https://company.zoom.us/wc/join/1234567890?pwd=p%2Bq");
        row("http Zoom link becomes https", "http://zoom.us/j/123456789", "",
            "https://zoom.us/wc/join/123456789");
        row("Zoom link without scheme", "zoom.us/j/123456789", "",
            "https://zoom.us/wc/join/123456789");
        // With no numeric ID there is no join path to build, so the typed passcode "1" is dropped
        // rather than added to the link.
        row("personal Zoom link opened unchanged", "https://zoom.us/my/jane.doe", "1",
            "https://zoom.us/my/jane.doe");
        row("Zoom link without an ID opened unchanged", "https://zoom.us/j/abc", "",
            "https://zoom.us/j/abc");
        // The host ends in "zoom.us" but not after a dot. A bare suffix test would rewrite this
        // path to /wc/join/123456789.
        row("a look-alike host is not Zoom", "notzoom.us/j/123456789", "",
            "https://notzoom.us/j/123456789");
        row("Meet link without scheme", "meet.google.com/abc-defg-hij", "",
            "https://meet.google.com/abc-defg-hij");
        row("Meet link kept as it is", "https://meet.google.com/abc-defg-hij?authuser=1", "",
            "https://meet.google.com/abc-defg-hij?authuser=1");
        row("other service opened unchanged",
            "https://teams.example.com/l/meetup-join/19-x?context=1", "x",
            "https://teams.example.com/l/meetup-join/19-x?context=1");
    }

    void accepted()
    {
        QFETCH(QString, input);
        QFETCH(QString, passcode);
        QFETCH(QString, address);
        const auto link = MeetingLink::parse(input, passcode);
        // The conditional asks for error() only when there is one, so the message can be built on
        // either outcome.
        QVERIFY2(link.hasValue(), qPrintable(link ? QString() : link.error().toString()));
        QCOMPARE(link.value().toString(), address);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<MeetingLinkError>("error");
        QTest::addColumn<QString>("detail"); // null: none

        QTest::newRow("nothing") << "" << MeetingLinkError::empty << QString();
        // Blanks are removed before the emptiness check, which makes this empty rather than
        // badCode.
        QTest::newRow("only blanks")
            << QStringLiteral(" \t\u3000 ") << MeetingLinkError::empty << QString();
        // Together with the next row and the accepted IDs of 9, 10 and 11 digits, this fixes both
        // ends of the length range.
        QTest::newRow("8 digits") << "12345678" << MeetingLinkError::badCode << QString();
        QTest::newRow("12 digits") << "123456789012" << MeetingLinkError::badCode << QString();
        // Ten digits would be a valid length, so they are refused for being outside ASCII. A
        // Unicode-aware digit test would let them through.
        QTest::newRow("full-width digits")
            << QStringLiteral("\uff11\uff12\uff13\uff14\uff15\uff16\uff17\uff18\uff19\uff10")
            << MeetingLinkError::badCode << QString();
        QTest::newRow("9 letters") << "abc-defg-hi" << MeetingLinkError::badCode << QString();
        // Ten characters once the hyphens are gone, but the last is a digit, so it is neither ten
        // letters nor a numeric ID.
        QTest::newRow("letters and digits")
            << "abc-defg-hi1" << MeetingLinkError::badCode << QString();
        QTest::newRow("ftp scheme")
            << "ftp://zoom.us/j/123456789" << MeetingLinkError::badCode << QString();
        // Scheme matching is case-sensitive, unlike the letters of a Meet code.
        QTest::newRow("HTTP in capitals")
            << "HTTP://zoom.us/j/123456789" << MeetingLinkError::badCode << QString();
        QTest::newRow("host starting with http, no scheme")
            << " httpzoom.us/j/123456789 " << MeetingLinkError::notUrl << "httpzoom.us/j/123456789";
        QTest::newRow("scheme without host")
            << "https://" << MeetingLinkError::notUrl << "https://";
        QTest::newRow("scheme with an empty host")
            << "https:///j/123456789" << MeetingLinkError::notUrl << "https:///j/123456789";
    }

    void refused()
    {
        QFETCH(QString, input);
        QFETCH(MeetingLinkError, error);
        QFETCH(QString, detail);
        // A passcode is present in every refused row, so it can neither rescue a bad input nor
        // make an empty one count as filled.
        const auto link = MeetingLink::parse(input, QStringLiteral("pass"));
        QVERIFY2(!link.hasValue(), qPrintable(link ? link.value().toString() : QString()));
        QCOMPARE(link.error().error, error);
        // Null and empty differ here: a null detail means the error must carry none. Since a
        // failed QCOMPARE leaves the slot, the dereference below is reached only with a value.
        QCOMPARE(link.error().detail.has_value(), !detail.isNull());
        if (!detail.isNull()) {
            QCOMPARE(*link.error().detail, detail);
        }
    }

    void exceptionText()
    {
        // The extra parentheses are needed because the preprocessor would take the comma inside
        // the braces as a separator between macro arguments.
        QCOMPARE((MeetingLinkException{MeetingLinkError::badCode, std::nullopt}).toString(),
                 QStringLiteral("MeetingLinkException: MeetingLinkError.badCode"));
        QCOMPARE((MeetingLinkException{MeetingLinkError::notUrl, QStringLiteral("x/y")}).toString(),
                 QStringLiteral("MeetingLinkException: MeetingLinkError.notUrl (x/y)"));
    }

    // The passcode never shows on screen or in a log; the rest of the address does.
    void maskedText_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("passcode");
        QTest::addColumn<QString>("shown");
        QTest::newRow("typed passcode") << "1234567890"
                                        << "s3cr%t"
                                        << "https://zoom.us/wc/join/1234567890?pwd=***";
        QTest::newRow("link's passcode") << "https://x.zoom.us/j/1234567890?pwd=AbC"
                                         << ""
                                         << "https://x.zoom.us/wc/join/1234567890?pwd=***";
        QTest::newRow("no passcode") << "1234567890"
                                     << ""
                                     << "https://zoom.us/wc/join/1234567890";
        // Masking is not tied to Zoom addresses, and it stops at the next &, so b=2 stays
        // readable.
        QTest::newRow("other service, pwd among others") << "https://example.com/m?a=1&pwd=zz&b=2"
                                                         << ""
                                                         << "https://example.com/m?a=1&pwd=***&b=2";
    }

    void maskedText()
    {
        QFETCH(QString, input);
        QFETCH(QString, passcode);
        QFETCH(QString, shown);
        const auto link = MeetingLink::parse(input, passcode);
        QVERIFY(link);
        QCOMPARE(link.value().maskedText(), shown);
    }
};

QTEST_GUILESS_MAIN(TestMeetingLink)

#include "tst_meeting_link.moc"
