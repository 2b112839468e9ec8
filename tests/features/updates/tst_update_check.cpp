/*
 * Tests the update check in layers: the pure functions on version text, manifest text and page
 * addresses, then the check with a substituted fetch, then the real HTTPS fetch against loopback
 * servers. The network tests depend on initTestCase, which replaces the process-wide TLS trust and
 * registers the paths of one shared server; cleanupTestCase takes that down again. They go through
 * checkAt, where a failed fetch, a rejected manifest and a version that is not newer all come out
 * as the same empty optional. Tests that must tell these apart therefore also look at request or
 * connection counts.
 */
#include "features/updates/update_check.h"
#include "https_test_server.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace std::chrono_literals;

// Lets the type travel through QVariant, which addColumn and QFETCH need. It specialises a Qt
// template, so it has to stand at global scope and ahead of the test class that uses it.
Q_DECLARE_METATYPE(std::optional<UpdateInfo>)

namespace {

// The extra bytes go in unchanged after the url value, so they must bring their own leading comma.
// The version is not escaped either: a quote in it would break the JSON.
QByteArray manifest(const QString &version, const QByteArray &extra = {})
{
    // The quotes around the version are split between the two raw strings: the first ends with the
    // opening one, the second starts with the closing one.
    return R"({"version": ")" + version.toUtf8() +
           R"(", "url": "https://example.com/quorvanta/windows/")" + extra + "}";
}

// The limits of the real check, with a deadline short enough for a test that waits for it and
// long enough for a handshake on a busy machine.
constexpr FetchLimits testLimits{.deadline = 1500ms};

// Runs one whole check synchronously. waitFor spins an event loop until the task ends, so the
// servers living in this thread can accept and answer meanwhile; a plain blocking wait would stall
// them. The checker is a local, and it stays alive until the task has finished.
std::optional<UpdateInfo> checkAt(const QUrl &url, FetchLimits limits = testLimits)
{
    const UpdateChecker checker(
        url, [limits](QUrl address) { return UpdateChecker::httpGet(std::move(address), limits); });
    return QCoro::waitFor(checker.check());
}

} // namespace

// The manifest, the version comparison, and the fetch against HTTPS servers on 127.0.0.1 whose
// certificates come from an authority that only this test trusts.
class TestUpdateCheck : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestCertificateAuthority> m_authority;
    // Created in initTestCase rather than with the class, because it needs an identity that the
    // authority has to issue first.
    std::unique_ptr<HttpsTestServer> m_server;
    // Plain TCP: the target of a redirect to http, and a server that never says anything.
    QTcpServer m_plain;
    QTcpServer m_mute;
    // The accepted sockets are children of m_mute. They are kept here to show that a client really
    // connected, and are deleted in cleanupTestCase while their parent still exists, so none is
    // deleted twice.
    QList<QTcpSocket *> m_muteSockets;

private Q_SLOTS:
    // The rows describe one rule: drop everything from the first + or -, split at the dots, trim
    // each piece, and let a piece that is not a plain 64-bit decimal number count as 0. The suffix
    // goes first: otherwise the dot in "1.2.3-beta.2" would add a fourth piece.
    void parts_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QList<qint64>>("parts");
        QTest::newRow("plain") << "1.2.3" << QList<qint64>{1, 2, 3};
        QTest::newRow("build metadata dropped") << "1.2.3+45" << QList<qint64>{1, 2, 3};
        QTest::newRow("pre-release dropped") << "1.2.3-beta.2" << QList<qint64>{1, 2, 3};
        QTest::newRow("first of + and -") << "2.0-rc+7" << QList<qint64>{2, 0};
        QTest::newRow("pieces trimmed") << " 1 . 2 " << QList<qint64>{1, 2};
        // A piece is read as a whole: "ver9" gives 0, and the 9 is not picked out of it.
        QTest::newRow("letters are 0") << "ver9.0" << QList<qint64>{0, 0};
        // The doubled dot and the dot at the end each leave an empty piece, so four numbers come
        // out.
        QTest::newRow("empty pieces are 0") << "1..3." << QList<qint64>{1, 0, 3, 0};
        // Splitting empty text still yields one empty piece, hence a single 0 and not an empty
        // list.
        QTest::newRow("empty") << "" << QList<qint64>{0};
        QTest::newRow("largest 64-bit")
            << "9223372036854775807.1" << QList<qint64>{9223372036854775807LL, 1};
        // One past the largest would wrap to a negative number if it were not refused.
        QTest::newRow("too large is 0") << "9223372036854775808.1" << QList<qint64>{0, 1};
        QTest::newRow("far too large is 0") << "99999999999999999999999" << QList<qint64>{0};
        QTest::newRow("hex is 0") << "0x10" << QList<qint64>{0};
        // U+0661 is the Arabic-Indic digit one, a digit in Unicode but not for this parser.
        QTest::newRow("non-ASCII digits are 0")
            << QStringLiteral("\u0661.2") << QList<qint64>{0, 2};
    }

    void parts()
    {
        QFETCH(QString, version);
        QFETCH(QList<qint64>, parts);
        QCOMPARE(UpdateChecker::parts(version), parts);
    }

    void isNewer_data()
    {
        QTest::addColumn<QString>("offered");
        QTest::addColumn<bool>("newer");
        // Against the running version 1.2.3.
        QTest::newRow("1.2.4") << "1.2.4" << true;
        QTest::newRow("1.3") << "1.3" << true;
        QTest::newRow("2") << "2" << true;
        QTest::newRow("1.2.3.1") << "1.2.3.1" << true;
        // Compared as text, "10" would sort before "3" and the update would be missed.
        QTest::newRow("1.2.10 compares as a number") << "1.2.10" << true;
        QTest::newRow("1.2.3") << "1.2.3" << false;
        QTest::newRow("1.2.3.0") << "1.2.3.0" << false;
        QTest::newRow("1.2.3+45") << "1.2.3+45" << false;
        // The suffix is dropped before comparing, so a pre-release of the running version equals
        // it and is not offered.
        QTest::newRow("1.2.3-beta") << "1.2.3-beta" << false;
        QTest::newRow("1.2.2") << "1.2.2" << false;
        // The second piece decides, 1 against 2; the 99 after it no longer matters.
        QTest::newRow("1.1.99") << "1.1.99" << false;
        QTest::newRow("ver9.0") << "ver9.0" << false;
        // The major number is 2^64 + 1, beyond 64 bits. It counts as 0, which makes the offer 0.0,
        // older than 1.2.3.
        QTest::newRow("overflowing major is 0") << "18446744073709551617.0" << false;
        QTest::newRow("9.9.9") << "9.9.9" << true;
    }

    void isNewer()
    {
        QFETCH(QString, offered);
        QFETCH(bool, newer);
        QCOMPARE(UpdateChecker::isNewer(offered, QStringLiteral("1.2.3")), newer);
    }

    void parseManifest_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<UpdateInfo>>("expected");
        // Builds the expected value. Leaving out the notes means nullopt, which is not equal to
        // notes that are present but empty.
        const auto info = [](const char *version, std::optional<QString> notes = std::nullopt) {
            return std::optional<UpdateInfo>(
                UpdateInfo{.version = QString::fromUtf8(version), .notes = std::move(notes)});
        };
        const std::optional<UpdateInfo> none;
        QTest::newRow("version and url")
            << R"({"version":"1.3.0","url":"https://e.com/d"})" << info("1.3.0");
        QTest::newRow("version trimmed, notes as given")
            << R"({"version":"  2.0 ","url":"https://e.com/","notes":"  Fixes. "})"
            << info("2.0", QStringLiteral("  Fixes. "));
        // QUrl lowers the case of a scheme when it parses an address, so capitals do not make it a
        // different scheme.
        QTest::newRow("scheme in capitals")
            << R"({"version":"2","url":"HTTPS://e.com/"})" << info("2");
        QTest::newRow("other keys ignored")
            << R"({"version":"2","url":"https://e.com/","sha256":"ab","size":3})" << info("2");
        // A wrong type in the optional notes only loses the notes. In version or url, which are
        // required, it rejects the whole manifest, as rows further down show.
        QTest::newRow("notes a number count as absent")
            << R"({"version":"2","url":"https://e.com/","notes":42})" << info("2");
        QTest::newRow("notes null count as absent")
            << R"({"version":"2","url":"https://e.com/","notes":null})" << info("2");
        QTest::newRow("http url") << R"({"version":"9","url":"http://e.com/"})" << none;
        // The scheme is right, but three slashes leave the host empty.
        QTest::newRow("url without a host") << R"({"version":"9","url":"https:///path"})" << none;
        QTest::newRow("url not an address") << R"({"version":"9","url":"not a url"})" << none;
        QTest::newRow("url missing") << R"({"version":"9"})" << none;
        QTest::newRow("url a number") << R"({"version":"9","url":7})" << none;
        QTest::newRow("version missing") << R"({"url":"https://e.com/"})" << none;
        QTest::newRow("version a number") << R"({"version":9,"url":"https://e.com/"})" << none;
        // In a raw string \t stays two characters; the JSON parser turns them into a tab. The
        // version is then white space only and trims to nothing.
        QTest::newRow("version blank") << R"({"version":" \t ","url":"https://e.com/"})" << none;
        // Valid JSON is not enough: the top level must be an object, even if an array holds a good
        // one.
        QTest::newRow("an array") << R"([{"version":"9","url":"https://e.com/"}])" << none;
        QTest::newRow("a string") << R"("9.0")" << none;
        QTest::newRow("malformed JSON") << R"({"version":"9","url":"https://e.com/")" << none;
        QTest::newRow("empty") << "" << none;
    }

    void parseManifest()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<UpdateInfo>, expected);
        QCOMPARE(UpdateChecker::parseManifest(text), expected);
    }

    // English gets its own path segment whatever the territory; the other two languages get the
    // page without one.
    void downloadPage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("path");
        QTest::newRow("en") << "en"
                            << "/quorvanta/en/windows/";
        QTest::newRow("en_GB") << "en_GB"
                               << "/quorvanta/en/windows/";
        QTest::newRow("ja") << "ja_JP"
                            << "/quorvanta/windows/";
        QTest::newRow("fr") << "fr_FR"
                            << "/quorvanta/windows/";
    }

    void downloadPage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, path);
        const QUrl page = windowsDownloadPageFor(QLocale(locale));
        QCOMPARE(page.scheme(), QStringLiteral("https"));
        QCOMPARE(page.host(), UpdateChecker::downloadSiteUrl().host());
        // Only the end is compared, so the site address may have a path of its own in front. The
        // next check catches a doubled slash where the two are joined.
        QVERIFY2(page.path().endsWith(path), qPrintable(page.toString()));
        QVERIFY(!page.path().contains(QStringLiteral("//")));
    }

    void buildSettings()
    {
        // The build refuses any other scheme; the settings reach the code unchanged.
        QCOMPARE(UpdateChecker::defaultManifestUrl().scheme(), QStringLiteral("https"));
        QVERIFY(!UpdateChecker::defaultManifestUrl().host().isEmpty());
        QVERIFY(!UpdateChecker::runningVersion().isEmpty());
        QCOMPARE(UpdateChecker().manifestUrl(), UpdateChecker::defaultManifestUrl());
    }

    // The program's check waits before it fetches anything, so that the network's set-up does
    // not hold up the first window; without a delay it starts at once.
    void startsAfterItsDelay()
    {
        int fetches = 0;
        const UpdateChecker::Fetch fetch = [&fetches](QUrl) -> QCoro::Task<std::optional<QString>> {
            ++fetches;
            co_return QStringLiteral("{\"version\":\"999.0\",\"url\":\"https://example.com/\"}");
        };
        const auto checker = std::make_shared<const UpdateChecker>(
            QUrl(QStringLiteral("https://example.com/")), fetch);

        UpdateCheck atOnce(checker);
        // No event loop has run since the constructor, so the fetch can only have happened inside
        // it.
        QCOMPARE(fetches, 1);
        QVERIFY(atOnce.result().has_value());

        UpdateCheck delayed(checker, 300ms);
        // The spy is attached before the event loop next runs, so the signal cannot slip past it.
        QSignalSpy finished(&delayed, &UpdateCheck::finished);
        // 100 ms lies well inside the 300 ms delay: the count must still be the 1 left by the
        // first check.
        QTest::qWait(100);
        QCOMPARE(fetches, 1);
        QVERIFY(delayed.pending());
        QVERIFY(finished.wait(5000));
        QCOMPARE(fetches, 2);
        QCOMPARE(delayed.result()->version, QStringLiteral("999.0"));
    }

    void initTestCase()
    {
        // Qt Test runs this once before the tests and skips them all if it fails. The order
        // matters: the authority issues the identity, the trust is set before any client connects,
        // and the servers listen before their ports are put into addresses.
        m_authority = std::make_unique<TestCertificateAuthority>(QStringLiteral("quorvanta test"));
        QVERIFY2(m_authority->isValid(), qPrintable(m_authority->error()));
        const auto identity = m_authority->issueForLocalhost();
        QVERIFY2(identity, qPrintable(m_authority->error()));

        // Only this test's authority is trusted: not the system's, not any other.
        QSslConfiguration trust = QSslConfiguration::defaultConfiguration();
        // Replaces the list instead of adding to it. untrustedCertificate relies on this as well.
        trust.setCaCertificates({m_authority->certificate()});
        QSslConfiguration::setDefaultConfiguration(trust);

        m_server = std::make_unique<HttpsTestServer>(*identity);
        QVERIFY(m_server->start());
        QVERIFY(m_plain.listen(QHostAddress::LocalHost));
        QVERIFY(m_mute.listen(QHostAddress::LocalHost));
        // Keeps the connections open and says nothing, not even the TLS handshake.
        connect(&m_mute, &QTcpServer::newConnection, this, [this] {
            // Takes every pending connection, until nextPendingConnection returns null.
            while (QTcpSocket *socket = m_mute.nextPendingConnection()) {
                m_muteSockets.append(socket);
            }
        });

        const QString running = UpdateChecker::runningVersion();
        const QByteArray newer = manifest(QStringLiteral("9999.0.0"), R"(, "notes": "Faster.")");
        HttpsTestServer &server = *m_server;
        // The handlers run long after this function has returned, so they capture local values by
        // copy.
        server.handle("/newer.json",
                      [newer](QSslSocket *s) { HttpsTestServer::respond(s, 200, newer); });
        server.handle("/equal.json", [running](QSslSocket *s) {
            HttpsTestServer::respond(s, 200, manifest(running));
        });
        // The error replies carry a valid, newer manifest, so only the status can be the reason
        // for refusing them.
        server.handle("/404.json",
                      [newer](QSslSocket *s) { HttpsTestServer::respond(s, 404, newer); });
        server.handle("/500.json",
                      [newer](QSslSocket *s) { HttpsTestServer::respond(s, 500, newer); });
        // The last argument, false, leaves the length undeclared; the body then ends where the
        // connection closes.
        server.handle("/undeclared.json", [newer](QSslSocket *s) {
            HttpsTestServer::respond(s, 200, newer, {}, false);
        });
        // Pads the manifest with white space to an exact size.
        const auto padded = [](QByteArray body, qsizetype size) {
            // White space after a JSON value is legal, so the padded text still parses and only
            // its size decides. The size must not be smaller than the body.
            return body + QByteArray(size - body.size(), ' ');
        };
        // 65536 bytes are still accepted; the next path sends 65537 and is refused.
        server.handle("/at-cap.json", [=](QSslSocket *s) {
            HttpsTestServer::respond(s, 200, padded(newer, 64 * 1024));
        });
        server.handle("/over-cap-declared.json", [=](QSslSocket *s) {
            HttpsTestServer::respond(s, 200, padded(newer, 64 * 1024 + 1));
        });
        // 1 MiB is sixteen times the cap. With no declared length, the client can notice only by
        // counting the bytes that arrive.
        server.handle("/over-cap-undeclared.json", [=](QSslSocket *s) {
            HttpsTestServer::respond(s, 200, padded(newer, 1024 * 1024), {}, false);
        });
        // Claims a small body, then sends it one byte at a time, forever.
        server.handle("/trickle.json", [](QSslSocket *s) {
            // Only a deadline for the whole fetch ends this in time. The steady bytes would keep
            // an inactivity timeout from firing, and the 999 still owed at one every 20 ms would
            // take about 20 s, against a deadline of 1.5 s.
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n{");
            // A child of the socket, so the dripping stops when the socket is destroyed.
            auto *drip = new QTimer(s);
            connect(drip, &QTimer::timeout, s, [s] { s->write(" "); });
            drip->start(20);
        });
        // Reads the request and never replies; unlike m_mute, the TLS handshake has been completed
        // here.
        server.handle("/silent.json", [](QSslSocket *) {});
        // The byte E9 is é in Latin-1, but in UTF-8 it opens a three-byte sequence, which the
        // quote after it breaks.
        server.handle("/latin1.json", [](QSslSocket *s) {
            HttpsTestServer::respond(s, 200,
                                     manifest(QStringLiteral("9999"), ", \"notes\": \"caf\xe9\""));
        });
        // E3 81 are the first two bytes of a three-byte character. The JSON before them is
        // complete, so only the cut tail can cause the refusal.
        server.handle("/truncated-utf8.json",
                      [=](QSslSocket *s) { HttpsTestServer::respond(s, 200, newer + "\xe3\x81"); });
        // The captured reference is bound to the object held by m_server, so it stays valid after
        // this function returns.
        server.handle("/to-https.json", [&server](QSslSocket *s) {
            HttpsTestServer::respond(s, 302, {},
                                     {"Location: " + server.url("/newer.json").toEncoded()});
        });
        server.handle("/relative.json", [](QSslSocket *s) {
            HttpsTestServer::respond(s, 301, {}, {"Location: /newer.json"});
        });
        const QByteArray plainTarget =
            "http://127.0.0.1:" + QByteArray::number(m_plain.serverPort()) + "/newer.json";
        server.handle("/to-http.json", [plainTarget](QSslSocket *s) {
            HttpsTestServer::respond(s, 302, {}, {"Location: " + plainTarget});
        });
        // The chains close the connection after each redirect: on a kept-alive connection Qt 6.4
        // gives a chain up after its second redirect by itself, which would hide the check's own
        // limit.
        server.handle("/loop.json", [](QSslSocket *s) {
            HttpsTestServer::respond(s, 302, {}, {"Location: /loop.json"}, false);
        });
        for (int hop = 0; hop < 10; ++hop) {
            const QByteArray next = "Location: /hop" + QByteArray::number(hop + 1);
            server.handle(QStringLiteral("/hop%1").arg(hop), [next](QSslSocket *s) {
                HttpsTestServer::respond(s, 302, {}, {next}, false);
            });
        }
    }

    // False in the second column covers both a failed fetch and a good manifest that offers
    // nothing newer.
    void fetch_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("offered");
        QTest::newRow("200, newer") << "/newer.json" << true;
        QTest::newRow("200, equal") << "/equal.json" << false;
        QTest::newRow("404") << "/404.json" << false;
        QTest::newRow("500") << "/500.json" << false;
        QTest::newRow("no declared length") << "/undeclared.json" << true;
        QTest::newRow("body exactly at the cap") << "/at-cap.json" << true;
        QTest::newRow("declared length over the cap") << "/over-cap-declared.json" << false;
        QTest::newRow("undeclared body over the cap") << "/over-cap-undeclared.json" << false;
        QTest::newRow("body trickles forever") << "/trickle.json" << false;
        QTest::newRow("never answers after the handshake") << "/silent.json" << false;
        QTest::newRow("malformed UTF-8") << "/latin1.json" << false;
        QTest::newRow("UTF-8 cut mid-character") << "/truncated-utf8.json" << false;
        QTest::newRow("redirect to https") << "/to-https.json" << true;
        QTest::newRow("relative redirect") << "/relative.json" << true;
        QTest::newRow("redirect loop") << "/loop.json" << false;
    }

    void fetch()
    {
        QFETCH(QString, path);
        QFETCH(bool, offered);
        const std::optional<UpdateInfo> result = checkAt(m_server->url(path));
        QCOMPARE(result.has_value(), offered);
        // The result is dereferenced only when a value is expected; the comparison above has
        // already ended the test if it is absent. Each path that offers an update serves the same
        // manifest, so one pair of values fits them all.
        if (offered) {
            QCOMPARE(result->version, QStringLiteral("9999.0.0"));
            QCOMPARE(result->notes.value_or(QString()), QStringLiteral("Faster."));
        }
    }

    void redirectsAreCounted()
    {
        // /hop0 sends to /hop1, and so on, without end: the chain is given up, and no more than
        // three redirects are ever followed. (Qt 6.4 may itself give up a chain sooner.)
        QVERIFY(!checkAt(m_server->url("/hop0")));
        // Shows that the chain was entered; a failed connection would also have given an empty
        // result.
        QVERIFY(m_server->requests(QStringLiteral("/hop0")) > 0);
        // With a limit of three, /hop1 to /hop3 may be requested, and /hop4 would be the fourth
        // redirect.
        QCOMPARE(m_server->requests(QStringLiteral("/hop%1").arg(testLimits.maxRedirects + 1)), 0);
    }

    void neverLeavesHttps()
    {
        QSignalSpy plainConnections(&m_plain, &QTcpServer::newConnection);
        QVERIFY(!checkAt(m_server->url("/to-http.json")));
        // The one request proves that the redirect was delivered, so the refusal came from its
        // http target.
        QCOMPARE(m_server->requests("/to-http.json"), 1);
        // An http address is not even tried.
        QUrl plain = m_server->url("/newer.json");
        // The port changes too, so that an attempt would reach the listening m_plain and be seen
        // by the spy.
        plain.setScheme(QStringLiteral("http"));
        plain.setPort(m_plain.serverPort());
        QVERIFY(!QCoro::waitFor(UpdateChecker::httpGet(plain, testLimits)));
        // Gives a late connection time to arrive before the count is taken as final.
        QTest::qWait(200);
        QCOMPARE(plainConnections.count(), 0);
    }

    void serverThatSaysNothing()
    {
        const QUrl url(QStringLiteral("https://127.0.0.1:%1/latest.json").arg(m_mute.serverPort()));
        QVERIFY(!checkAt(url));
        // Without a connection the check could have failed early, and the deadline would not have
        // been tested.
        QVERIFY(!m_muteSockets.isEmpty());
    }

    void untrustedCertificate()
    {
        TestCertificateAuthority stranger(QStringLiteral("not trusted"));
        QVERIFY2(stranger.isValid(), qPrintable(stranger.error()));
        const auto identity = stranger.issueForLocalhost();
        QVERIFY2(identity, qPrintable(stranger.error()));
        HttpsTestServer server(*identity);
        QVERIFY(server.start());
        // The manifest would be offered if it were fetched, which leaves the certificate as the
        // only obstacle.
        server.handle("/newer.json", [](QSslSocket *s) {
            HttpsTestServer::respond(s, 200, manifest(QStringLiteral("9999")));
        });
        QVERIFY(!checkAt(server.url("/newer.json")));
        // The client has to break off during the handshake, before it sends any request.
        QCOMPARE(server.totalRequests(), 0);
    }

    void cleanupTestCase()
    {
        // The sockets and the server go before the final wait, so that its event loop can also
        // finish their closing.
        qDeleteAll(m_muteSockets);
        m_server.reset();
        // Qt tears a client's network thread down through the event loop; let it finish, so that
        // nothing of it is still alive when the program ends.
        QTest::qWait(300);
    }
};

QTEST_GUILESS_MAIN(TestUpdateCheck)

#include "tst_update_check.moc"
