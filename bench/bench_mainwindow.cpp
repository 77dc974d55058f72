// The main window as the user meets it, off screen: from its creation to the
// window shown with the first result in the report, and from a key typed in
// an input edit to the recalculated report.
#include "frame/tformstormcalc.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>

namespace {

QString g_appDir;  // a program folder without user files

// Runs the event loop until the window has started.
bool waitForStart(const TFormStormCalc &window)
{
    for (int round = 0; round < 100000 && !window.isStarted(); ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return window.isStarted() && !window.memoText().isEmpty();
}

// One key typed as the user types it: pressed, then released.
void typeKey(QLineEdit *edit, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(edit, &press);
    QCoreApplication::sendEvent(edit, &release);
}

} // namespace

static void BM_StartToFirstResult(benchmark::State &state)
{
    for (auto _ : state) {
        auto window = std::make_unique<TFormStormCalc>(g_appDir);
        window->show();
        if (!waitForStart(*window)) {
            state.SkipWithError("the window did not show a first result");
            break;
        }
        state.PauseTiming();
        window.reset();  // saves the settings and removes the temporary database
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstResult)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_KeystrokeToReport(benchmark::State &state)
{
    TFormStormCalc window(g_appDir);
    window.show();
    if (!waitForStart(window)) {
        state.SkipWithError("the window did not show a first result");
        return;
    }
    auto *area = window.findChild<QLineEdit *>(QStringLiteral("EditFlowArea"));
    area->setFocus();
    area->end(false);
    bool grow = true;
    for (auto _ : state) {
        // A digit typed, then taken back: the area stays between 500 and 5005 m².
        if (grow)
            typeKey(area, Qt::Key_5, QStringLiteral("5"));
        else
            typeKey(area, Qt::Key_Backspace, QStringLiteral("\b"));
        grow = !grow;
        benchmark::DoNotOptimize(window.memoText().size());
    }
    if (window.memoText().isEmpty())
        state.SkipWithError("the report went empty");
}
BENCHMARK(BM_KeystrokeToReport)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A command of the tools menu to its window shown and painted with its chart
// and table, opened for the first time (the main window's first city).
static void openToolWindow(benchmark::State &state, const char *action, const char *windowName)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<TFormStormCalc>(g_appDir);
        window->show();
        if (!waitForStart(*window)) {
            state.SkipWithError("the window did not show a first result");
            break;
        }
        state.ResumeTiming();
        window->findChild<QAction *>(QString::fromLatin1(action))->trigger();
        auto *tool = window->findChild<QWidget *>(QString::fromLatin1(windowName));
        benchmark::DoNotOptimize(tool->grab());
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
static void BM_OpenIntensityCurves(benchmark::State &state)
{
    openToolWindow(state, "mni_IntensityCurves", "TFormIntensityCurves");
}
static void BM_OpenDesignStorm(benchmark::State &state)
{
    openToolWindow(state, "mni_DesignStorm", "TFormDesignStorm");
}
BENCHMARK(BM_OpenIntensityCurves)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenDesignStorm)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir configDir;
    QTemporaryDir appDir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configDir.path()));
    g_appDir = appDir.path();
    QApplication app(argc, argv);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
