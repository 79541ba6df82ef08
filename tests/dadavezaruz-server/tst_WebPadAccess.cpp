// Who the web pad serves: the pairing secret and its setting, the Host and Origin headers a
// browser sends, the limit on wrong secrets, and the age of a press by the page's own clock.

#include "common/Settings.h"
#include "dadavezaruz-server/FailedAttemptLimiter.h"
#include "dadavezaruz-server/PressClock.h"
#include "dadavezaruz-server/SystemServerPlatform.h"
#include "dadavezaruz-server/WebPadOrigin.h"
#include "dadavezaruz-server/WebPadSecret.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace hb;
using namespace Qt::StringLiterals;

namespace {

const QString kSecret = u"AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-_AbCdE"_s;

} // namespace

class TestWebPadAccess : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void generatedSecretsAreWellFormedAndDiffer()
    {
        QSet<QString> seen;
        for (int i = 0; i < 64; ++i) {
            const QString secret = WebPadSecret::generate();
            QVERIFY2(WebPadSecret::isWellFormed(secret), qPrintable(secret));
            seen.insert(secret);
        }
        QCOMPARE(seen.size(), 64);
    }

    void secretForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wellFormed");

        QTest::newRow("43 base64url") << kSecret << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("42") << kSecret.first(42) << false;
        QTest::newRow("44") << kSecret + u'A' << false;
        QTest::newRow("standard base64 '+'") << kSecret.first(42) + u'+' << false;
        QTest::newRow("standard base64 '/'") << u'/' + kSecret.sliced(1) << false;
        QTest::newRow("padding") << kSecret.first(42) + u'=' << false;
        QTest::newRow("blank") << kSecret.first(21) + u' ' + kSecret.sliced(22) << false;
        QTest::newRow("non-ASCII letter") << kSecret.first(42) + u'é' << false;
    }

    void secretForm()
    {
        QFETCH(QString, text);
        QTEST(WebPadSecret::isWellFormed(text), "wellFormed");
    }

    void secretMatching_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("matches");

        QTest::newRow("same") << kSecret << true;
        QTest::newRow("first differs") << u'X' + kSecret.sliced(1) << false;
        QTest::newRow("last differs") << kSecret.first(42) + u'X' << false;
        QTest::newRow("case differs") << kSecret.toLower() << false;
        QTest::newRow("prefix") << kSecret.first(42) << false;
        QTest::newRow("longer") << kSecret + u'A' << false;
        QTest::newRow("empty") << QString() << false;
    }

    void secretMatching()
    {
        QFETCH(QString, given);
        QTEST(WebPadSecret::matches(kSecret, given), "matches");
        QTEST(WebPadSecret::matches(given, kSecret), "matches");
    }

    void secretSetting()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(u"settings.ini"_s);
        Settings settings(file);

        const QString first = ServerSettings::webPadSecret(settings);
        QVERIFY(WebPadSecret::isWellFormed(first));
        QCOMPARE(ServerSettings::webPadSecret(settings), first);
        QCOMPARE(ServerSettings::webPadSecret(*std::make_unique<Settings>(file)), first);

        const QString replaced = ServerSettings::replaceWebPadSecret(settings);
        QVERIFY(WebPadSecret::isWellFormed(replaced));
        QVERIFY(replaced != first);
        QCOMPARE(ServerSettings::webPadSecret(settings), replaced);

        // A secret edited by hand into something no QR link could carry is replaced.
        settings.setText(ServerSettings::kWebPadSecret, u"short"_s);
        const QString repaired = ServerSettings::webPadSecret(settings);
        QVERIFY(WebPadSecret::isWellFormed(repaired));
        QCOMPARE(settings.text(ServerSettings::kWebPadSecret), repaired);
    }

    void enabledSetting()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Settings settings(dir.filePath(u"settings.ini"_s));
        QVERIFY(ServerSettings::webPadEnabled(settings));
        ServerSettings::setWebPadEnabled(settings, false);
        QVERIFY(!ServerSettings::webPadEnabled(Settings(dir.filePath(u"settings.ini"_s))));
        ServerSettings::setWebPadEnabled(settings, true);
        QVERIFY(ServerSettings::webPadEnabled(settings));
    }

    void acceptableHosts_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("acceptable");

        QTest::newRow("IPv4") << u"192.0.2.20"_s << true;
        QTest::newRow("IPv4 and port") << u"192.0.2.20:58433"_s << true;
        QTest::newRow("loopback") << u"127.0.0.1:58433"_s << true;
        QTest::newRow("IPv6") << u"[fe80::1]:58433"_s << true;
        QTest::newRow("IPv6, no port") << u"[::1]"_s << true;
        QTest::newRow("IPv4 in IPv6") << u"[::ffff:192.0.2.2]"_s << true;
        QTest::newRow("localhost") << u"localhost:58433"_s << true;
        QTest::newRow("LOCALHOST") << u"LOCALHOST"_s << true;
        QTest::newRow("own name") << u"studio:58433"_s << true;
        QTest::newRow("own name, other case") << u"Studio.Local:58433"_s << true;
        QTest::newRow("surrounding blanks") << u" studio.local:58433 "_s << true;

        QTest::newRow("empty") << QString() << false;
        QTest::newRow("port only") << u":58433"_s << false;
        QTest::newRow("rebound name") << u"attacker.example:58433"_s << false;
        QTest::newRow("own name as prefix") << u"studio.attacker.example"_s << false;
        QTest::newRow("own name with suffix") << u"studiox"_s << false;
        QTest::newRow("localhost subdomain") << u"localhost.attacker.example"_s << false;
        QTest::newRow("trailing dot") << u"localhost.:58433"_s << false;
        QTest::newRow("IPv4-looking name") << u"192.0.2.20.attacker.example"_s << false;
        QTest::newRow("three parts") << u"192.0.2"_s << false;
        QTest::newRow("part over 255") << u"192.0.2.256"_s << false;
        QTest::newRow("leading zero") << u"192.0.02.2"_s << false;
        QTest::newRow("hex part") << u"0x7f.0.0.1"_s << false;
        QTest::newRow("empty part") << u"192..1.2"_s << false;
        QTest::newRow("bare IPv6") << u"fe80::1"_s << false;
        QTest::newRow("IPv6 zone") << u"[fe80::1%25eth0]"_s << false;
        QTest::newRow("IPv4 in brackets") << u"[192.0.2.2]"_s << false;
        QTest::newRow("junk in brackets") << u"[studio]"_s << false;
        QTest::newRow("open bracket") << u"[::1"_s << false;
        QTest::newRow("junk after bracket") << u"[::1]x"_s << false;
        QTest::newRow("empty port") << u"studio:"_s << false;
        QTest::newRow("port 0") << u"studio:0"_s << false;
        QTest::newRow("port 65536") << u"studio:65536"_s << false;
        QTest::newRow("signed port") << u"studio:+80"_s << false;
        QTest::newRow("two ports") << u"studio:80:80"_s << false;
        QTest::newRow("user info") << u"studio@attacker.example"_s << false;
    }

    void acceptableHosts()
    {
        QFETCH(QString, host);
        const QStringList ownNames{u"studio"_s, u"studio.local"_s, QString()};
        QTEST(WebPadOrigin::isAcceptableHost(host, ownNames), "acceptable");
    }

    void sameOrigin_data()
    {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("same");

        QTest::newRow("same") << u"http://192.0.2.20:58433"_s << u"192.0.2.20:58433"_s << true;
        QTest::newRow("host case")
            << u"http://studio.local:58433"_s << u"Studio.LOCAL:58433"_s << true;
        QTest::newRow("IPv6") << u"http://[fe80::1]:58433"_s << u"[fe80::1]:58433"_s << true;
        QTest::newRow("port 80 written in Host") << u"http://h"_s << u"h:80"_s << true;
        QTest::newRow("port 80 written in Origin") << u"http://h:80"_s << u"h"_s << true;

        QTest::newRow("null") << u"null"_s << u"h:58433"_s << false;
        QTest::newRow("missing") << QString() << u"h:58433"_s << false;
        QTest::newRow("https") << u"https://h:58433"_s << u"h:58433"_s << false;
        QTest::newRow("other port") << u"http://h:58434"_s << u"h:58433"_s << false;
        QTest::newRow("default port against another") << u"http://h"_s << u"h:58433"_s << false;
        QTest::newRow("other host") << u"http://attacker.example:58433"_s << u"h:58433"_s << false;
        QTest::newRow("host as prefix")
            << u"http://h.attacker.example:58433"_s << u"h:58433"_s << false;
        QTest::newRow("path") << u"http://h:58433/"_s << u"h:58433"_s << false;
        QTest::newRow("user info") << u"http://h:58433@attacker.example"_s << u"h:58433"_s << false;
        QTest::newRow("no scheme") << u"h:58433"_s << u"h:58433"_s << false;
        QTest::newRow("empty host") << u"http://"_s << QString() << false;
        QTest::newRow("bad port") << u"http://h:x"_s << u"h:x"_s << false;
    }

    void sameOrigin()
    {
        QFETCH(QString, origin);
        QFETCH(QString, host);
        QTEST(WebPadOrigin::isSameOrigin(origin, host), "same");
    }

    // Failure times (ms) from one address, each followed by the state at that moment; then the
    // state at `checkAt`.
    void limiter_data()
    {
        QTest::addColumn<QList<qint64>>("failures");
        QTest::addColumn<qint64>("checkAt");
        QTest::addColumn<qint64>("retryAfter");

        QTest::newRow("four failures") << QList<qint64>{0, 1, 2, 3} << qint64(4) << qint64(0);
        QTest::newRow("fifth blocks")
            << QList<qint64>{0, 1, 2, 3, 4} << qint64(4) << qint64(60'000);
        QTest::newRow("block runs down")
            << QList<qint64>{0, 1, 2, 3, 4} << qint64(30'004) << qint64(30'000);
        QTest::newRow("block ends") << QList<qint64>{0, 1, 2, 3, 4} << qint64(60'004) << qint64(0);
        QTest::newRow("spread over more than a minute")
            << QList<qint64>{0, 20'000, 40'000, 59'999, 60'000} << qint64(60'000) << qint64(0);
        QTest::newRow("five within the last minute")
            << QList<qint64>{0, 20'000, 40'000, 59'999, 60'000, 70'000} << qint64(70'000)
            << qint64(60'000);
        QTest::newRow("failures while blocked do not extend it")
            << QList<qint64>{0, 1, 2, 3, 4, 10, 20, 30'000} << qint64(60'004) << qint64(0);
        QTest::newRow("count starts afresh after a block")
            << QList<qint64>{0, 1, 2, 3, 4, 60'004, 60'005, 60'006, 60'007} << qint64(60'007)
            << qint64(0);
        QTest::newRow("and blocks again")
            << QList<qint64>{0, 1, 2, 3, 4, 60'004, 60'005, 60'006, 60'007, 60'008}
            << qint64(60'008) << qint64(60'000);
    }

    void limiter()
    {
        QFETCH(QList<qint64>, failures);
        QFETCH(qint64, checkAt);
        QFETCH(qint64, retryAfter);
        const QString address = u"192.0.2.7"_s;
        FailedAttemptLimiter limiter;
        for (const qint64 at : failures)
            limiter.recordFailure(address, at);
        QCOMPARE(limiter.retryAfterMs(address, checkAt), retryAfter);
        QCOMPARE(limiter.isBlocked(address, checkAt), retryAfter > 0);
        // Other addresses are not affected.
        QVERIFY(!limiter.isBlocked(u"192.0.2.8"_s, checkAt));
    }

    void limiterForgetsOnSuccess()
    {
        FailedAttemptLimiter limiter;
        const QString address = u"198.51.100.2"_s;
        for (qint64 at = 0; at < 4; ++at)
            limiter.recordFailure(address, at);
        limiter.recordSuccess(address);
        limiter.recordFailure(address, 5);
        QVERIFY(!limiter.isBlocked(address, 5));
        QCOMPARE(limiter.addressCount(), 1);
    }

    void limiterTableIsBounded()
    {
        FailedAttemptLimiter limiter;
        const QString blocked = u"198.51.100.1"_s;
        for (qint64 at = 0; at < FailedAttemptLimiter::kMaxFailures; ++at)
            limiter.recordFailure(blocked, at);
        // Many more addresses, each with one failure, all within the block of the first.
        const qint64 max = FailedAttemptLimiter::kMaxAddresses;
        for (qint64 i = 0; i < 3 * max; ++i)
            limiter.recordFailure(u"fd00::"_s + QString::number(i, 16), 10 + i);
        QCOMPARE(limiter.addressCount(), max);
        // The blocked address was seen longest ago, so it went first.
        QVERIFY(!limiter.isBlocked(blocked, 10 + 3 * max));

        // Later, entries that carry nothing any more make room before a live one goes.
        const qint64 later = 10 + 3 * max + FailedAttemptLimiter::kWindowMs;
        limiter.recordFailure(u"198.51.100.9"_s, later);
        QCOMPARE(limiter.addressCount(), 1);
    }

    void liveEntriesOutlastIdleOnes()
    {
        FailedAttemptLimiter limiter;
        const qint64 max = FailedAttemptLimiter::kMaxAddresses;
        const QString blocked = u"198.51.100.1"_s;
        for (qint64 i = 0; i < max - 1; ++i)
            limiter.recordFailure(u"fd00::"_s + QString::number(i, 16), 0);
        // Blocked last, so seen last; the others have left the window by the time the table fills.
        for (qint64 at = 1; at <= FailedAttemptLimiter::kMaxFailures; ++at)
            limiter.recordFailure(blocked, FailedAttemptLimiter::kWindowMs + at);
        limiter.recordFailure(u"198.51.100.2"_s, FailedAttemptLimiter::kWindowMs + 10);
        QCOMPARE(limiter.addressCount(), 2);
        QVERIFY(limiter.isBlocked(blocked, FailedAttemptLimiter::kWindowMs + 10));
    }

    // Messages as (page stamp, server arrival) in order; the age of the last one.
    void pressAge_data()
    {
        QTest::addColumn<QList<double>>("pageMs");
        QTest::addColumn<QList<qint64>>("serverMs");
        QTest::addColumn<qint64>("age"); // -1: none

        QTest::newRow("first message")
            << QList<double>{5000.5} << QList<qint64>{1'000'000} << qint64(0);
        QTest::newRow("slower than the first")
            << QList<double>{1000, 2000} << QList<qint64>{1'000'050, 1'001'550} << qint64(500);
        QTest::newRow("faster trip lowers the offset")
            << QList<double>{1000, 2000, 3000} << QList<qint64>{1'000'300, 1'001'050, 1'002'400}
            << qint64(350);
        QTest::newRow("phone clock far ahead")
            << QList<double>{9e11, 9e11 + 1000} << QList<qint64>{10, 3010} << qint64(2000);
        QTest::newRow("fractions round")
            << QList<double>{0.25, 100.5} << QList<qint64>{0, 101} << qint64(1);
        QTest::newRow("unusable stamps are not taken in")
            << QList<double>{std::numeric_limits<double>::quiet_NaN(), -1, 2e12, 1000}
            << QList<qint64>{0, 0, 0, 5000} << qint64(0);
        QTest::newRow("NaN") << QList<double>{std::numeric_limits<double>::quiet_NaN()}
                             << QList<qint64>{0} << qint64(-1);
        QTest::newRow("infinity") << QList<double>{std::numeric_limits<double>::infinity()}
                                  << QList<qint64>{0} << qint64(-1);
        QTest::newRow("negative") << QList<double>{-0.5} << QList<qint64>{0} << qint64(-1);
        QTest::newRow("beyond 1e12") << QList<double>{1e12 + 1} << QList<qint64>{0} << qint64(-1);
        QTest::newRow("1e12") << QList<double>{1e12} << QList<qint64>{0} << qint64(0);
    }

    void pressAge()
    {
        QFETCH(QList<double>, pageMs);
        QFETCH(QList<qint64>, serverMs);
        QFETCH(qint64, age);
        PressClock clock;
        for (qsizetype i = 0; i + 1 < pageMs.size(); ++i)
            clock.observe(pageMs[i], serverMs[i]);
        const std::optional<qint64> measured = clock.ageMs(pageMs.back(), serverMs.back());
        QCOMPARE(measured.value_or(-1), age);
    }
};

QTEST_GUILESS_MAIN(TestWebPadAccess)
#include "tst_WebPadAccess.moc"
