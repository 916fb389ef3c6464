#pragma once

#include "store/entrystore.h"
#include "widgets/windowcontext.h"

#include <memory>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <utility>
#include <vector>

namespace morvantic::test {

// A fresh folder per test with a store in it, and a context whose end of the
// program is only recorded.
class Fixture
{
public:
    Fixture();

    QString dir() const { return m_dir.path(); }
    QString storePath() const;
    QString counterPath() const;

    // Creates the store (with the program's own schema) and appends the entries.
    void createStore(const std::vector<std::pair<QString, QString>>& entries = {});
    // Every row in store order, read back through a fresh connection.
    std::vector<Entry> rows() const;

    WindowContext context();
    int endCount() const { return *m_ended; }

private:
    QTemporaryDir m_dir;
    std::shared_ptr<int> m_ended = std::make_shared<int>(0);
};

// A whole file's bytes, or nothing when it cannot be read.
QByteArray fileBytes(const QString& path);
// Writes a file whole; fails the calling test when it cannot.
void writeBytes(const QString& path, const QByteArray& bytes);

// Runs the sqlite3 command-line tool on a file; returns what it printed
// (standard output, then standard error) and its exit status through `exitCode`.
QString sqlite3Tool(const QString& file, const QString& sql, int* exitCode = nullptr);

} // namespace morvantic::test
