// The windows at every catalogue size, offscreen: opening the main window,
// one keystroke in its search box until the pane shows the description, and
// a step of the editor with its save.
//
//   morvantic-bench-windows [benchmark options]
//   morvantic-bench-windows --open-once STORE
// The second form opens the main window once in a fresh process and prints the
// time it took and the peak resident memory as JSON, so that no other
// benchmark inflates the peak.

#include "benchstores.h"
#include "editor/add_form.h"
#include "mainwindow/morvantic_pro.h"
#include "namelist.h"
#include "store/entrystore.h"
#include "store/searchindex.h"
#include "widgets/richtextbox.h"
#include "windowdriver.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QThread>
#include <string>
#include <unistd.h>

using namespace morvantic;
using namespace morvantic::bench;

namespace {

template <typename T> T* child(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        std::fprintf(stderr, "No %s in %s\n", name, qPrintable(window->objectName()));
        std::exit(1);
    }
    return found;
}

WindowContext contextFor(const QString& storePath, const QTemporaryDir& scratch)
{
    return {storePath, scratch.filePath(QStringLiteral("Morvantic.dll")), [] {}};
}

// Lets events run until the process has built one more search index than
// `before`: the window builds its own after the list is filled.
void waitForIndex(std::uint64_t before)
{
    QElapsedTimer clock;
    clock.start();
    while (SearchIndex::builtCount() == before) {
        if (clock.elapsed() > 120000) {
            std::fprintf(stderr, "The window's search index was not ready in two minutes\n");
            std::exit(1);
        }
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
}

// Load, list fill and first paint of the list.
std::unique_ptr<Morvantic_pro> openMainWindow(const WindowContext& context)
{
    auto window = std::make_unique<Morvantic_pro>(context);
    PaintWatch listPainted(child<QListView>(window.get(), "List1")->viewport());
    window->Show();
    listPainted.waitForPaint();
    return window;
}

void benchWindowOpen(benchmark::State& state, QString storePath)
{
    QTemporaryDir scratch;
    const WindowContext context = contextFor(storePath, scratch);
    for (auto _ : state) {
        auto window = openMainWindow(context);
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// What the user types: names taken at evenly spaced places in store order,
// letter by letter, each into an emptied box.
struct Keystrokes
{
    std::vector<QString> names;
    // For each name, the description shown after each of its letters.
    std::vector<std::vector<QString>> shown;
};

Keystrokes keystrokesFor(const QString& storePath, std::size_t count)
{
    EntryStore store(storePath);
    store.setSearchIndexEnabled(false);
    const NameList names(store);
    Keystrokes k;
    const std::size_t step = std::max<std::size_t>(1, names.size() / count);
    for (std::size_t i = step / 2; i < names.size() && k.names.size() < count; i += step) {
        const QString name = names.name(i);
        std::vector<QString> shown;
        for (qsizetype length = 1; length <= name.size(); ++length) {
            const QByteArray prefix = name.left(length).toUtf8();
            const auto rowid = names.firstWithPrefix(prefix.toStdString());
            shown.push_back(store.entry(*rowid)->ref.value_or(QString()));
        }
        k.names.push_back(name);
        k.shown.push_back(std::move(shown));
    }
    return k;
}

void benchKeystroke(benchmark::State& state, QString storePath)
{
    QTemporaryDir scratch;
    const Keystrokes keys = keystrokesFor(storePath, 16);
    const std::uint64_t built = SearchIndex::builtCount();
    auto window = openMainWindow(contextFor(storePath, scratch));
    waitForIndex(built);
    auto* box = child<QLineEdit>(window.get(), "Text1");
    auto* pane = child<RichTextBox>(window.get(), "rtftext");
    PaintWatch boxPainted(box);

    std::size_t name = 0;
    qsizetype typed = 0;
    for (auto _ : state) {
        if (typed == keys.names[name].size()) {
            state.PauseTiming();
            name = (name + 1) % keys.names.size();
            typed = 0;
            box->clear();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
        typeCharacter(box, keys.names[name].at(typed));
        boxPainted.waitForPaint();

        state.PauseTiming();
        if (pane->text() != keys.shown[name][std::size_t(typed)]) {
            state.SkipWithError("The pane does not show the first match's description");
            break;
        }
        ++typed;
        state.ResumeTiming();
    }
}

// A save waits for the disk, and so for any copy still being written back:
// the copy is written back before the saves are timed.
bool flushToDisk(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = ::fsync(fd) == 0;
    ::close(fd);
    return flushed;
}

// Next then Previous, or the other way round; the first of the two, timed,
// saves a changed description (an untouched entry is not written back). The
// editor works on a copy of the store.
void benchEditorStep(benchmark::State& state, QString storePath, bool nextFirst)
{
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("Morvantic.dat"));
    if (!QFile::copy(storePath, copy) || !flushToDisk(copy)) {
        state.SkipWithError("Cannot copy the store");
        return;
    }
    Add_form editor(contextFor(copy, scratch));
    editor.Show();
    QCoreApplication::processEvents();
    auto* previous = child<QLabel>(&editor, "Label1");
    auto* next = child<QLabel>(&editor, "Label2");
    auto* name = child<QLineEdit>(&editor, "TxtName");
    auto* description = child<RichTextBox>(&editor, "RichTextBox1");
    if (!nextFirst) {
        click(next);
        QCoreApplication::processEvents();
    }
    const QString before = name->text();
    const QString edited = description->text() + QStringLiteral(" (edited)");
    const QString original = description->text();

    for (auto _ : state) {
        state.PauseTiming();
        description->setText(description->text() == edited ? original : edited);
        state.ResumeTiming();
        click(nextFirst ? next : previous);
        QCoreApplication::processEvents();
        state.PauseTiming();
        click(nextFirst ? previous : next);
        QCoreApplication::processEvents();
        if (!editor.lastProblem().isEmpty() || name->text() != before) {
            state.SkipWithError("The editor did not step back and forth");
            break;
        }
        state.ResumeTiming();
    }
}

int openOnce(const QString& storePath)
{
    QTemporaryDir scratch;
    const long before = peakResidentKiB();
    QElapsedTimer clock;
    clock.start();
    const std::uint64_t built = SearchIndex::builtCount();
    auto window = openMainWindow(contextFor(storePath, scratch));
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    // The peak includes the search index, which is built after the window opens.
    waitForIndex(built);
    const long peak = peakResidentKiB();
    const auto rows = child<QListView>(window.get(), "List1")->model()->rowCount();
    std::printf("{\"store\": \"%s\", \"rows\": %d, \"open_ms\": %.1f, "
                "\"peak_rss_kib_before_open\": %ld, \"peak_rss_kib\": %ld}\n",
                qPrintable(storePath), rows, ms, before, peak);
    return 0;
}

// The offscreen platform cannot raise a window, and says so each time the
// editor is shown; that says nothing about what is measured.
QtMessageHandler standardMessages = nullptr;

void quieterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("does not support raise()")))
        return;
    if (standardMessages)
        standardMessages(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    standardMessages = qInstallMessageHandler(quieterMessages);
    QApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--open-once")
        return openOnce(QString::fromLocal8Bit(argv[2]));

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    for (const BenchStore& store : benchStores(false)) {
        const std::string n = std::to_string(store.entries);
        benchmark::RegisterBenchmark(("window_open/" + n).c_str(), benchWindowOpen, store.path)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("keystroke/" + n).c_str(), benchKeystroke, store.path)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("editor_next/" + n).c_str(), benchEditorStep, store.path,
                                     true)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("editor_previous/" + n).c_str(), benchEditorStep, store.path,
                                     false)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
