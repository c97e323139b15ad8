// What the program costs at rest while other programs draw, on a private
// Xvfb + openbox with the real orbitShelf: its processor time (every thread)
// over a span of seconds (20 by default) beside a terminal printing without
// end (`xterm -e yes`, framed and override-redirect), glxgears, and a window
// repainting itself 60 times a second (the tests' own client, framed and
// override-redirect), each alone; then under picom; then with previews
// turned off in Settings as a user does, while the program runs. Each
// program given is measured in turn under the same loads, so one run
// compares versions: a figure per load and version, in per cent of one core.
// Nothing fails on a figure.
//   bench_pictures_at_rest [--seconds N] [--program LABEL=PATH]...
// Without --program, the program built beside this benchmark.
#include "tests/support/X11TestTools.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QThread>

#include <cstdio>
#include <functional>
#include <map>

using namespace orbitshelf::test;

namespace {

struct Version {
    QString label;
    QString program;
};

struct Load {
    QString name;
    // Starts it in `clients`; whether it showed.
    std::function<bool(Clients&)> start;
    bool framed;
    bool alsoComposited;
    bool alsoPreviewsOff;
};

const QString kYes = QStringLiteral("printing yes");
const QString kFrames = QStringLiteral("sixty frames");

std::vector<Load> loads()
{
    const auto yes = [](bool framed) {
        return [framed](Clients& clients) {
            const QStringList arguments { "-T", kYes, "-geometry", "80x24+300+200" };
            if (framed)
                return !clients
                            .program(QStringLiteral("xterm"), arguments + QStringList { "-e", "yes" }, kYes)
                            .id.isEmpty();
            // An override-redirect shell window: no frame, no manager, and
            // no title either: known by its process.
            const qint64 pid = clients.start(QStringLiteral("xterm"),
                arguments + QStringList { "-xrm", "*overrideRedirect: true", "-e", "yes" });
            return waitUntil(
                [pid] {
                    return !searchVisibleWindows({ "--pid", QString::number(pid) }).isEmpty();
                },
                std::chrono::seconds(10), std::chrono::milliseconds(200));
        };
    };
    const auto frames = [](bool framed) {
        return [framed](Clients& clients) {
            QStringList more { "60" };
            if (!framed)
                more += QStringLiteral("unmanaged");
            return !clients.own(QStringLiteral("frames"), kFrames, QString(), kFrames, more).id.isEmpty();
        };
    };
    const auto gears = [](Clients& clients) {
        return !clients
                    .program(QStringLiteral("glxgears"), { "-geometry", "300x300+300+200" },
                        QStringLiteral("glxgears"))
                    .id.isEmpty();
    };
    return {
        { QStringLiteral("xterm -e yes"), yes(true), true, true, true },
        { QStringLiteral("xterm -e yes, override-redirect"), yes(false), false, false, false },
        { QStringLiteral("glxgears"), gears, true, true, true },
        { QStringLiteral("a 60 fps window"), frames(true), true, true, true },
        { QStringLiteral("a 60 fps window, override-redirect"), frames(false), false, false, false },
    };
}

// Previews on or off as a user turns them: the General page's switch,
// "Don't show Preview"; the settings window closed again.
bool turnPreviews(const DockRun& run, bool on)
{
    const qsizetype from = run.log().size();
    const std::optional<QRect> tab = openSettingsTab(run, QStringLiteral("General"), from, 0);
    const QString settings = waitForWindow(QStringLiteral("OrbitShelf Settings"));
    if (!tab || settings.isEmpty())
        return false;
    const QString key = QStringLiteral("disablePreview");
    const std::optional<QRect> box = generalSwitchInView(run, settings, *tab, key);
    if (!box)
        return false;
    const QString stored = run.configHome() + QStringLiteral("/orbitShelf/orbitShelf.conf");
    const QString wanted = QStringLiteral("%1=%2").arg(key, on ? "false" : "true");
    click(QPoint(box->left() + 8, box->center().y()));
    const bool turned = waitUntil([&] { return readText(stored).contains(wanted); });
    runTool(QStringLiteral("wmctrl"), { "-i", "-c", settings });
    return turned
        && waitUntil([] { return visibleWindowsNamed(QStringLiteral("OrbitShelf Settings")).isEmpty(); });
}

// The program's share of one core over `seconds` (its own clock ticks).
double restingCpu(qint64 pid, int seconds)
{
    const double before = cpuSeconds(pid);
    QThread::sleep(static_cast<unsigned long>(seconds));
    const double after = cpuSeconds(pid);
    return before < 0 || after < 0 ? -1 : (after - before) / seconds * 100;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const qsizetype secondsAt = arguments.indexOf(QStringLiteral("--seconds"));
    const int seconds = secondsAt > 0 ? std::max(1, arguments.value(secondsAt + 1).toInt()) : 20;
    std::vector<Version> versions;
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i)
        if (arguments[i] == QLatin1String("--program")) {
            const QString given = arguments[i + 1];
            const qsizetype equals = given.indexOf(u'=');
            versions.push_back({ equals > 0 ? given.left(equals) : given, given.mid(equals + 1) });
        }
    if (versions.empty())
        versions.push_back({ QStringLiteral("this build"), QString() });

    auto session = XvfbSession::start();
    if (!session) {
        std::fprintf(stderr, "no X session: %s\n", qPrintable(XvfbSession::lastError()));
        return 1;
    }
    PrivateSessionBus bus;
    if (bus.address().isEmpty()) {
        std::fprintf(stderr, "no session bus (dbus-daemon)\n");
        return 1;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    const bool haveGears = !QStandardPaths::findExecutable(QStringLiteral("glxgears")).isEmpty();

    // Row (load and set-up) → version → per cent of a core (-1: no figure).
    std::vector<QString> rows;
    std::map<QString, std::map<QString, double>> figures;
    const auto note = [&](const QString& row, const QString& version, double value) {
        if (std::find(rows.begin(), rows.end(), row) == rows.end())
            rows.push_back(row);
        figures[row][version] = value;
    };
    const auto measure = [&](const DockRun& run, const Version& version, bool composited, bool previewsOff) {
        for (const Load& load : loads()) {
            if ((composited && !load.alsoComposited) || (previewsOff && !load.alsoPreviewsOff))
                continue;
            const QString row = load.name + (composited ? QStringLiteral(", picom") : QString())
                + (previewsOff ? QStringLiteral(", previews off") : QStringLiteral(", previews on"));
            if (load.name == QLatin1String("glxgears") && !haveGears) {
                note(row, version.label, -2);
                continue;
            }
            Clients clients;
            if (!load.start(clients)) {
                std::fprintf(stderr, "%s: the load did not show\n", qPrintable(row));
                note(row, version.label, -1);
                continue;
            }
            // The program sees the new window, takes its picture: then rests.
            QThread::sleep(3);
            const double share = restingCpu(run.pid(), seconds);
            std::fprintf(stderr, "%-55s %-12s %6.2f %%\n", qPrintable(row), qPrintable(version.label), share);
            note(row, version.label, share);
        }
    };
    for (const bool composited : { false, true }) {
        std::unique_ptr<Picom> picom;
        if (composited && !(picom = Picom::start())) {
            std::fprintf(stderr, "no picom: %s\n", qPrintable(Picom::lastError()));
            break;
        }
        for (const Version& version : versions) {
            DockRun run;
            if (!version.program.isEmpty())
                run.setProgram(version.program);
            if (run.start() <= 0
                || !waitUntil([&] { return !loggedBar(run.log()).empty(); }, std::chrono::seconds(20))) {
                std::fprintf(stderr, "%s did not show its bar\n", qPrintable(version.label));
                continue;
            }
            QThread::sleep(2);
            measure(run, version, composited, false);
            if (composited)
                continue;
            // Turned off while it runs, as a user does after a first start.
            if (!turnPreviews(run, false)) {
                std::fprintf(stderr, "%s: previews could not be turned off\n", qPrintable(version.label));
                continue;
            }
            measure(run, version, composited, true);
        }
    }

    std::printf(
        "The program at rest beside one drawing program, %d s each, openbox, per cent of one core\n\n",
        seconds);
    std::printf("| beside |");
    for (const Version& version : versions)
        std::printf(" %s |", qPrintable(version.label));
    std::printf("\n|---|");
    for (size_t i = 0; i < versions.size(); ++i)
        std::printf("---:|");
    std::printf("\n");
    for (const QString& row : rows) {
        std::printf("| %s |", qPrintable(row));
        for (const Version& version : versions) {
            const auto it = figures[row].find(version.label);
            if (it == figures[row].end() || it->second == -1)
                std::printf(" no figure |");
            else if (it->second == -2)
                std::printf(" skipped: glxgears not installed |");
            else
                std::printf(" %.2f |", it->second);
        }
        std::printf("\n");
    }
    return 0;
}
