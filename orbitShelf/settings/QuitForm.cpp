/*
 * Builds the quit dialog's model and the program's real services for it. standardQuitServices
 * fills a QuitServices with the web client, trust checks, main-thread timers, message boxes and
 * the application quit. QuitForm keeps the editor text and the chosen reason. quitWithFeedback
 * starts the send, the usage report and the save. Their results meet in a shared Progress, and
 * every callback ends in quitWhenReady, which quits once, when the send has answered or the 5 s
 * timer fired, 0.5 s have passed and no alert is open.
 */
#include "settings/QuitForm.h"

#include "network/Network.h"
#include "network/ServiceRequests.h"
#include "platform/Accessibility.h"
#include "platform/Platform.h"
#include "state/AppState.h"
#include "state/QuitSaving.h"
#include "state/SaveFailures.h"
#include "state/UserDefaults.h"
#include "widgets/AlertBox.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

static Q_LOGGING_CATEGORY(lcQuit, "orbitshelf.settings.quit")

std::optional<std::pair<QString, QString>> saveBeforeQuitting()
{
    // Written now rather than on the way out, where nobody could be told.
    QuitSaving::shared().run();
    // A successful sync leaves nothing to tell, so the caller opens no alert.
    if (UserDefaults::sync())
        return std::nullopt;
    // With no cause recorded for the settings failure, the sentence falls back to
    // SaveCause::Other.
    const SaveCause cause = SaveFailures::shared().failing(SaveKind::Settings).value_or(SaveCause::Other);
    // A note with content but no id has not been stored yet, so the headline names the draft as
    // lost too.
    const bool draft = AppState::shared().note.id().isEmpty() && !AppState::shared().note.content().isEmpty();
    return std::make_pair(draft
            ? QCoreApplication::translate("QuitForm", "Your settings and the note draft could not be saved.")
            : QCoreApplication::translate("QuitForm", "Your settings could not be saved."),
        saveCauseSentence(cause) + QLatin1Char(' ')
            + QCoreApplication::translate(
                "QuitForm", "Changes made since then are lost when OrbitShelf quits now."));
}

QuitServices standardQuitServices(QWidget* owner)
{
    QuitServices services;
    // Left empty without a configured service, which canSendFeedback reads as no feedback form.
    if (Network::shared().isConfigured())
        services.sendFeedback = [](const QString& version, const QString& email, const QString& content,
                                    std::function<void(bool, const QString&)> done) {
            // Both outcomes end in done: any response counts as success, and the failure text is
            // passed on for the alert.
            Network::shared().sendFeedback(
                version, email, content, [done](const FeatureViewResponse&) { done(true, QString()); },
                [done](const QString& message) { done(false, message); });
        };
    services.trackFeature = [](const QString& feature) { trackFeature(feature); };
    services.accessibilityTrusted = [] {
        // Without a current platform the check counts as passed; false asks without prompting.
        return !platform::hasCurrent() || platform::current().accessibility().isProcessTrusted(false);
    };
    // Any X11 client may read other windows' pixels through Composite.
    services.screenCaptureAllowed = [] { return true; };
    services.deviceId = &deviceIdText;
    services.version = &applicationVersionText;
    services.after = [](int ms, std::function<void()> run) {
        // Tied to the application object, so the run goes on its thread and is dropped if that
        // object is gone.
        QTimer::singleShot(ms, QCoreApplication::instance(), std::move(run));
    };
    // The QPointer turns into null if the owner window is deleted before an alert opens.
    services.alert = [owner = QPointer<QWidget>(owner)](
                         const QString& message, const QString& informative, std::function<void()> closed) {
        QMessageBox* box = openAlertBox(message, informative, owner);
        // Deleted once closed; also when its window goes first.
        QObject::connect(box, &QObject::destroyed, [closed = std::move(closed)] {
            if (closed)
                closed();
        });
    };
    services.quit = [] { QCoreApplication::quit(); };
    services.saveBeforeQuit = &saveBeforeQuitting;
    return services;
}

// selectQuitReason recognises these exact texts to tell a picked reason from typed text, and
// defaultReason takes index 3.
const QStringList& QuitForm::reasons()
{
    static const QStringList list {
        QStringLiteral("no longer need this app."),
        QStringLiteral("I encountered problems and couldn't use the app."),
        QStringLiteral("I found a better alternative app."),
        QStringLiteral("The app didn't meet my expectations."),
        QStringLiteral("The app interface is not user-friendly"),
        QStringLiteral("The app's features are incomplete"),
        QStringLiteral("The app runs slowly"),
        QStringLiteral("The app has bugs"),
        QStringLiteral("It's too expensive."),
        QStringLiteral("Others"),
    };
    return list;
}

QString QuitForm::noServiceNotice()
{
    return QCoreApplication::translate(
        "QuitForm", "Feedback cannot be sent: no web service is configured for this build.");
}

QuitForm::QuitForm(QuitServices services)
    : m_services(std::move(services))
{
    // A filled-in box would promise a send that cannot happen.
    if (!canSendFeedback())
        content.clear();
}

void QuitForm::selectQuitReason(const QString& reason)
{
    // Picking the same reason again leaves the text untouched.
    if (reason == selectedReason)
        return;
    selectedReason = reason;
    if (!canSendFeedback())
        return;
    highLight = true;
    // For example, content "The app runs slowly" becomes just "The app has bugs" when that reason
    // is picked.
    if (content.isEmpty() || reasons().contains(content)) {
        content = reason;
        return;
    }
    // For example, "The app has bugs\nCrashes" becomes "It's too expensive.\nCrashes", while a
    // single typed line "Crashes" gets the reason prepended above it.
    QStringList lines = content.split(u'\n');
    if (lines.size() > 1 && reasons().contains(lines.first()))
        lines.first() = reason;
    else
        lines.prepend(reason);
    content = lines.join(u'\n');
}

QString QuitForm::buttonTitle() const
{
    return content.isEmpty() || !canSendFeedback()
        ? QCoreApplication::translate("QuitForm", "Quit OrbitShelf")
        : QCoreApplication::translate("QuitForm", "Quit OrbitShelf And Send Feedback");
}

QString QuitForm::feedbackMessage(const QString& deviceId, bool trusted, bool screenCapture) const
{
    // Nothing separates content from the id: content "Slow", id "abc", trusted, no capture gives
    // "Slowabc-Accessability:True;-ScreenRecord:False;".
    return content + deviceId + QStringLiteral("-")
        + (trusted ? QStringLiteral("Accessability:True;") : QStringLiteral("Accessability:False;"))
        + QStringLiteral("-")
        + (screenCapture ? QStringLiteral("ScreenRecord:True;") : QStringLiteral("ScreenRecord:False;"));
}

void QuitForm::quitWithFeedback()
{
    if (m_pressed)
        return;
    m_pressed = true;
    auto progress = std::make_shared<Progress>();
    // Copied so quitWhenReady needs nothing from the form, which may be gone by then.
    progress->quitProgram = m_services.quit;
    const QString version = m_services.version ? m_services.version() : QString();
    if (!content.isEmpty() && m_services.sendFeedback) {
        // A check that is absent counts as granted.
        const bool trusted = !m_services.accessibilityTrusted || m_services.accessibilityTrusted();
        const bool capture = !m_services.screenCaptureAllowed || m_services.screenCaptureAllowed();
        const QString message
            = feedbackMessage(m_services.deviceId ? m_services.deviceId() : QString(), trusted, capture);
        m_services.sendFeedback(
            version, email, message, [progress, alert = m_services.alert](bool ok, const QString& failure) {
                // An answer arriving after the quit already ran, for example after the 5 s timer,
                // is ignored.
                if (progress->quit)
                    return;
                progress->answered = true;
                if (!ok) {
                    qCWarning(lcQuit) << "feedback not sent:" << failure;
                    if (alert) {
                        // The count holds the quit until the user closes this alert, even past the
                        // 5 s timer.
                        ++progress->alerting;
                        alert(QStringLiteral("Your feedback could not be sent."),
                            failure + QStringLiteral(" OrbitShelf quits now."), [progress] {
                                --progress->alerting;
                                quitWhenReady(*progress);
                            });
                        return;
                    }
                }
                quitWhenReady(*progress);
            });
    } else {
        // With nothing sent there is no answer to wait for.
        progress->answered = true;
    }
    if (m_services.trackFeature)
        m_services.trackFeature(QStringLiteral("QuitButtonInQuitView"));
    if (m_services.saveBeforeQuit) {
        // The save runs synchronously here; an alert it opens holds the quit like a failed send
        // does.
        if (const auto unsaved = m_services.saveBeforeQuit()) {
            qCWarning(lcQuit).noquote()
                << "quitting with unsaved changes:" << unsaved->first << unsaved->second;
            if (m_services.alert) {
                ++progress->alerting;
                m_services.alert(unsaved->first, unsaved->second, [progress] {
                    --progress->alerting;
                    quitWhenReady(*progress);
                });
            }
        }
    }
    // Without a timer service the delays cannot be waited for, so only the send and the alerts can
    // hold the quit.
    if (!m_services.after) {
        progress->delayPassed = true;
        quitWhenReady(*progress);
        return;
    }
    m_services.after(minimumDelayMs, [progress] {
        progress->delayPassed = true;
        quitWhenReady(*progress);
    });
    // The upper limit: an unanswered send stops counting, so past 5 s only an open alert can hold
    // the quit.
    m_services.after(maximumDelayMs, [progress] {
        progress->answered = true;
        progress->delayPassed = true;
        quitWhenReady(*progress);
    });
}

void QuitForm::quitWhenReady(Progress& progress)
{
    // Every path ends here; the quit flag makes every call after the first do nothing.
    if (progress.quit || progress.alerting > 0 || !progress.answered || !progress.delayPassed)
        return;
    progress.quit = true;
    qCInfo(lcQuit) << "quitting from the quit dialog";
    if (progress.quitProgram)
        progress.quitProgram();
}
