/*
 * Support for the tests. Each Fixture owns a temporary folder and derives the store and counter
 * paths inside it. It creates and reads the store through EntryStore, and hands out a
 * WindowContext whose end of program only increments a shared counter. Free helpers read or write
 * whole files and pipe SQL into the sqlite3 command-line tool.
 */
#include "testsupport.h"

#include "store/storecreation.h"
#include "store/storepath.h"

#include <QFile>
#include <QProcess>
#include <QTest>

namespace morvantic::test {

Fixture::Fixture()
{
    // A folder that cannot be created fails the current test.
    QVERIFY(m_dir.isValid());
}

QString Fixture::storePath() const
{
    return storeFilePath(m_dir.path());
}

QString Fixture::counterPath() const
{
    return m_dir.path() + QLatin1String("/Morvantic.dll");
}

void Fixture::createStore(const std::vector<std::pair<QString, QString>>& entries)
{
    morvantic::createStore(storePath());
    EntryStore store(storePath());
    for (const auto& [name, ref] : entries)
        store.append(name, ref);
}

std::vector<Entry> Fixture::rows() const
{
    EntryStore store(storePath());
    std::vector<Entry> result;
    // Walks rowids from first() through next() until next() returns no rowid; each rowid returned
    // is read back as an Entry.
    for (auto rowid = store.first(); rowid; rowid = store.next(*rowid))
        result.push_back(*store.entry(*rowid));
    return result;
}

WindowContext Fixture::context()
{
    WindowContext context;
    context.storePath = storePath();
    context.counterPath = counterPath();
    // The lambda holds its own copy of the shared_ptr, so the counter outlives the context and the
    // fixture, and endCount() sees every call.
    context.endProgram = [ended = m_ended] { ++*ended; };
    return context;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QString sqlite3Tool(const QString& file, const QString& sql, int* exitCode)
{
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file});
    process.write(sql.toUtf8());
    process.closeWriteChannel();
    // Waits up to 30 seconds for the tool to finish before its output is collected.
    process.waitForFinished(30000);
    if (exitCode)
        *exitCode = process.exitCode();
    // Standard output comes first, then standard error, in one string, so a test can search a
    // single text for a result or an error message.
    return QString::fromUtf8(process.readAllStandardOutput()) +
           QString::fromUtf8(process.readAllStandardError());
}

} // namespace morvantic::test
