// The quit dialog: what it sends, and when the program ends (virtual clock).
#include "settings/QuitForm.h"

#include "platform/fake/FakePlatform.h"
#include "platform/fake/FakeServices.h"
#include "tests/support/ManualQueue.h"

#include <gtest/gtest.h>

using namespace orbitshelf::test;

namespace {

// Scripts every service QuitForm is built with and records what the form asked of them, on a
// virtual clock that moves only when a test advances it.
struct QuitScript {
    ManualQueue clock;
    struct Sent {
        QString version, email, content;
    };
    std::vector<Sent> sent;
    // Holds the completion of the last sendFeedback call; a test calls it to deliver the reply at
    // a time it chooses.
    std::function<void(bool, const QString&)> answer;
    QStringList tracked;
    QStringList alerts;
    std::function<void()> closeAlert; // set while an alert is open
    // Returned by accessibilityTrusted; trustChecks counts the calls, so a test can show the check
    // was skipped entirely.
    bool trusted = true;
    int trustChecks = 0;
    // Clock time of each quit call, compared with exact seconds such as 0.5.
    std::vector<double> quits;

    QuitServices services()
    {
        QuitServices s;
        s.sendFeedback = [this](const QString& v, const QString& e, const QString& c,
                             std::function<void(bool, const QString&)> done) {
            sent.push_back({ v, e, c });
            answer = std::move(done);
        };
        s.trackFeature = [this](const QString& f) { tracked << f; };
        s.accessibilityTrusted = [this] {
            ++trustChecks;
            return trusted;
        };
        s.screenCaptureAllowed = [] { return true; };
        s.deviceId = [] { return QStringLiteral("DEVICE-ID"); };
        s.version = [] { return QStringLiteral("1.2.3"); };
        // Converts milliseconds to the queue's seconds: a 500 ms wait becomes 0.5, which is where
        // the quits below land.
        s.after
            = [this](int ms, std::function<void()> run) { clock.asyncAfter(ms / 1000.0, std::move(run)); };
        // Keeps the closed callback without calling it, so the alert stays open until a test calls
        // closeAlert; the second text is ignored.
        s.alert = [this](const QString& m, const QString&, std::function<void()> closed) {
            alerts << m;
            closeAlert = std::move(closed);
        };
        s.quit = [this] { quits.push_back(clock.now()); };
        return s;
    }
};

} // namespace

// Runs for both trust values; the message is the default reason followed by the device id and the
// two diagnostic flags, and ScreenRecord is always True here because screenCaptureAllowed returns
// true.
TEST(QuitForm, UntouchedFormSendsTheDefaultReasonWithDiagnostics)
{
    for (const bool trusted : { true, false }) {
        QuitScript script;
        script.trusted = trusted;
        QuitForm form(script.services());
        EXPECT_EQ(form.buttonTitle(), QStringLiteral("Quit OrbitShelf And Send Feedback"));
        form.quitWithFeedback();
        ASSERT_EQ(script.sent.size(), 1u);
        EXPECT_EQ(script.sent[0].version, QStringLiteral("1.2.3"));
        EXPECT_EQ(script.sent[0].email, QString());
        EXPECT_EQ(script.sent[0].content,
            QStringLiteral(
                "The app didn't meet my expectations.DEVICE-ID-Accessability:%1;-ScreenRecord:True;")
                .arg(trusted ? "True" : "False"));
        EXPECT_EQ(script.tracked, QStringList { "QuitButtonInQuitView" });
    }
}

// Starts from standardQuitServices with a fake platform installed, so the trust answer comes from
// the platform while sending, timing, quitting and the device id are scripted; the message is
// already sent when the press returns, so uninstalling afterwards is enough.
TEST(QuitForm, ThePlatformSaysWhetherTheProgramIsTrusted)
{
    platform::fake::FakePlatform fake;
    platform::install(platform::fake::services(&fake));
    fake.setTrusted(false);
    QuitScript script;
    QuitServices services = standardQuitServices();
    const QuitServices scripted = script.services();
    services.sendFeedback = scripted.sendFeedback;
    services.after = scripted.after;
    services.quit = scripted.quit;
    services.deviceId = scripted.deviceId;
    QuitForm form(services);
    form.quitWithFeedback();
    platform::uninstall();
    ASSERT_EQ(script.sent.size(), 1u);
    EXPECT_TRUE(
        script.sent[0].content.endsWith(QStringLiteral("DEVICE-ID-Accessability:False;-ScreenRecord:True;")))
        << script.sent[0].content.toStdString();
}

// With the text cleared the button drops "And Send Feedback", nothing is sent and trust is never
// checked, yet tracking still happens and the quit still waits: not at 0.49 s, once at 0.5 s.
TEST(QuitForm, EmptyTextSendsNothingButStillTracksAndQuits)
{
    QuitScript script;
    QuitForm form(script.services());
    form.content.clear();
    EXPECT_EQ(form.buttonTitle(), QStringLiteral("Quit OrbitShelf"));
    form.quitWithFeedback();
    EXPECT_TRUE(script.sent.empty());
    EXPECT_EQ(script.trustChecks, 0);
    EXPECT_EQ(script.tracked, QStringList { "QuitButtonInQuitView" });
    script.clock.advance(0.49);
    EXPECT_TRUE(script.quits.empty());
    script.clock.advance(0.01);
    EXPECT_EQ(script.quits, (std::vector<double> { 0.5 }));
}

// answerAt and quitAt are seconds after the press; alerts is the expected number of alerts shown.
struct TimingCase {
    const char* name;
    double answerAt; // < 0: never answers
    bool ok;
    double quitAt;
    int alerts;
    double alertClosedAt = -1; // when the user closes the alert
};
class QuitTiming : public ::testing::TestWithParam<TimingCase> { };
// The quit follows the reply but never before 0.5 s; with no reply it comes at 5 s; a failed send
// opens an alert and the quit waits for it to close.
TEST_P(QuitTiming, QuitsAfterTheAnswerWithinHalfToFiveSeconds)
{
    const auto& c = GetParam();
    QuitScript script;
    QuitForm form(script.services());
    form.quitWithFeedback();
    // Only one send and, checked at the end, one tracked feature prove the second press was
    // ignored.
    form.quitWithFeedback(); // a second press does nothing
    ASSERT_EQ(script.sent.size(), 1u);
    if (c.answerAt >= 0) {
        script.clock.advance(c.answerAt);
        script.answer(c.ok, QStringLiteral("refused"));
    }
    if (c.alertClosedAt >= 0) {
        // Advances to the absolute close time: a reply at 1.0 and a close at 1.2 advance 0.2 more.
        script.clock.advance(c.alertClosedAt - script.clock.now());
        EXPECT_TRUE(script.quits.empty()) << "quit while the alert was open";
        ASSERT_TRUE(script.closeAlert);
        script.closeAlert();
    }
    // Ten seconds runs every pending timer, including the five-second give-up.
    script.clock.advance(10);
    EXPECT_EQ(script.quits, (std::vector<double> { c.quitAt }));
    EXPECT_EQ(script.alerts.size(), std::size_t(c.alerts));
    EXPECT_EQ(script.tracked.size(), 1);
}
// Worked rows: a reply at 0.1 quits at the 0.5 floor; at 2.0 quits at once; no reply quits at 5.0;
// a failed send whose alert closes at 7.0 quits at 7.0, past the five-second limit.
INSTANTIATE_TEST_SUITE_P(QuitForm, QuitTiming,
    ::testing::Values(TimingCase { "FastAnswerWaitsHalfASecond", 0.1, true, 0.5, 0 },
        TimingCase { "SlowAnswerQuitsAtOnce", 2.0, true, 2.0, 0 },
        TimingCase { "FailedSendAlertsThenQuitsOnceItIsClosed", 1.0, false, 1.2, 1, 1.2 },
        TimingCase { "AnAlertClosedBeforeHalfASecondStillWaitsForIt", 0.1, false, 0.5, 1, 0.2 },
        TimingCase { "AnAlertOpenPastFiveSecondsHoldsTheQuit", 1.0, false, 7.0, 1, 7.0 },
        TimingCase { "NoAnswerGivesUpAtFiveSeconds", -1, true, 5.0, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

// A chosen reason replaces only the reason line and keeps typed text after a newline, e.g. "The
// app has bugs\nToo many windows."; "Others" counts as a reason, and picking the current default
// leaves highLight false.
TEST(QuitForm, ReasonsReplaceOnlyReasonsAndKeepTypedText)
{
    QuitScript script;
    QuitForm form(script.services());
    ASSERT_EQ(QuitForm::reasons().size(), 10);
    EXPECT_EQ(QuitForm::reasons().first(), QStringLiteral("no longer need this app."));
    form.selectQuitReason(QuitForm::defaultReason());
    EXPECT_FALSE(form.highLight) << "the reason already chosen changes nothing";
    form.selectQuitReason(QStringLiteral("The app runs slowly"));
    EXPECT_TRUE(form.highLight);
    EXPECT_EQ(form.content, QStringLiteral("The app runs slowly"));
    form.content = QStringLiteral("Too many windows.");
    form.selectQuitReason(QStringLiteral("The app has bugs"));
    EXPECT_EQ(form.content, QStringLiteral("The app has bugs\nToo many windows."));
    form.selectQuitReason(QStringLiteral("Others"));
    EXPECT_EQ(form.content, QStringLiteral("Others\nToo many windows."));
    form.content.clear();
    form.selectQuitReason(QStringLiteral("It's too expensive."));
    EXPECT_EQ(form.content, QStringLiteral("It's too expensive."));
}

// saveBeforeQuit runs first on the press; a returned pair shows its first text as an alert and the
// quit waits for its close, even past 10 s, while an empty optional shows nothing and quits at the
// usual 0.5 s.
TEST(QuitForm, WhatCouldNotBeWrittenIsToldAndTheQuitWaitsForIt)
{
    QuitScript script;
    QuitServices services = script.services();
    int saves = 0;
    services.saveBeforeQuit = [&saves]() -> std::optional<std::pair<QString, QString>> {
        ++saves;
        return std::make_pair(
            QStringLiteral("Your settings could not be saved."), QStringLiteral("The disk is full."));
    };
    QuitForm form(std::move(services));
    form.content.clear();
    form.quitWithFeedback();
    EXPECT_EQ(saves, 1) << "written before anything is said";
    EXPECT_EQ(script.alerts, QStringList { "Your settings could not be saved." });
    script.clock.advance(10);
    EXPECT_TRUE(script.quits.empty()) << "quit while the user had not read what is lost";
    ASSERT_TRUE(script.closeAlert);
    script.closeAlert();
    // The quit runs inside closeAlert, at the clock's current 10 s.
    EXPECT_EQ(script.quits, (std::vector<double> { 10 }));

    // Everything written: nothing is said and the quit keeps its time.
    QuitScript clean;
    QuitServices written = clean.services();
    written.saveBeforeQuit = [] { return std::optional<std::pair<QString, QString>>(); };
    QuitForm plain(std::move(written));
    plain.content.clear();
    plain.quitWithFeedback();
    clean.clock.advance(10);
    EXPECT_TRUE(clean.alerts.isEmpty());
    EXPECT_EQ(clean.quits, (std::vector<double> { 0.5 }));
}
