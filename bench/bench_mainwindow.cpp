// The main window as the user meets it, off screen: from its creation to the
// window shown with the first result in the report, and from a key typed in
// an input edit to the recalculated report; the detailed calculation's
// refresh of a long computed tree.
#include "frame/tformstormcalc.h"
#include "network/detailcalcpanel.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUndoStack>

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

// A tree of `count` pipes: a trunk of a quarter of them, and at every trunk
// manhole but the first a branch of three entered after the trunk.
SegmentList generatedTree(int count)
{
    SegmentList tree;
    const int trunk = std::max(1, count / 4);
    for (int i = 0; i < count; ++i) {
        TDetailCalcData s;
        InitSegment(s);
        s.D_管段长度_m = 30 + i % 7 * 5;
        s.D_本段汇水面积_ha = 2.0 / count;
        s.D_重现期_y = 3;
        s.D_径流系数 = 0.5 + i % 5 * 0.05;
        s.D_管道材质 = QStringLiteral("钢筋混凝土管");
        s.D_坡度千分之 = 2 + i % 3;
        s.D_粗糙系数 = 0.013;
        tree.push_back(s);
    }
    int row = trunk;
    for (int joint = 2; row < count; ++joint) {
        const QString head = QStringLiteral("B%1-").arg(joint);
        for (int k = 0; k < 3 && row < count; ++k, ++row) {
            TDetailCalcData &s = tree[std::size_t(row)];
            s.upstreamNode = head + QString::number(k);
            s.downstreamNode = k == 2 || row + 1 == count ? QString::number(joint) : head + QString::number(k + 1);
        }
    }
    return tree;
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

// The detailed calculation's panel over a computed tree of N segments (with
// a start invert, so the elevations are computed too), refreshed as the
// window does it: after an input of the main window changed (elevations,
// design rules, the state of the results, totals and flags: `step` 0), or
// after a step of the line's history undone and redone (every grid row
// written again besides: `step` 1, two refreshes an iteration).
static void BM_DetailCalcRefresh(benchmark::State &state)
{
    TFormStormCalc window(g_appDir);
    window.show();
    for (int round = 0; round < 100000 && !window.isStarted(); ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!window.isStarted()) {
        state.SkipWithError("the window did not start");
        return;
    }
    window.findChild<QRadioButton *>(QStringLiteral("RadioButton4"))->click();
    DetailCalcPanel *panel = window.detailCalcPanel();
    panel->showMessage = [](QMessageBox::Icon, const QString &, const QString &) {};
    panel->ask = [](QMessageBox::Icon, const QString &, const QString &) { return true; };
    DetailCalcLine line;
    line.segments = generatedTree(int(state.range(0)));
    line.elevations.startInvert_m = 100;
    panel->changeLine(QStringLiteral("载入"), line);
    panel->computeNetwork(false);
    if (panel->resultState() != LineResultState::Current) {
        state.SkipWithError("the generated tree does not compute");
        return;
    }
    const bool step = state.range(1) != 0;
    for (auto _ : state) {
        if (step) {
            panel->undoStack()->undo();
            panel->undoStack()->redo();
        } else {
            panel->inputsChanged();
        }
        QCoreApplication::processEvents();
    }
    if (panel->resultState() != LineResultState::Current)
        state.SkipWithError("the tree went out of date");
}
BENCHMARK(BM_DetailCalcRefresh)->Args({10000, 0})->Args({10000, 1})->ArgNames({"segments", "step"})
    ->Unit(benchmark::kMillisecond);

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
