/*
 * Runs the morvantic-catalogue tool as a child process and checks what its export, import, check,
 * show, list and find commands print, which exit code they return and what they leave on disk. The
 * stores come from test::Fixture or from sqlite3 scripts. runTool feeds the tool's standard input
 * and gathers its exit code and both output streams into a Run. fieldsOf, contentOf and listing
 * turn stores, paths and folders into values that can be compared. Most slots read their rows from
 * a matching _data slot through QFETCH. Many of them snapshot the store's bytes and the folder's
 * names before a run and compare them afterwards, to show that a refused command wrote nothing.
 */
#include "store/entrystore.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace morvantic;
using test::fileBytes;
using test::writeBytes;

namespace {

// The path is fixed at compile time by pasting the MORVANTIC_BINARY_DIR macro in front of the
// relative path, so the tests run whatever binary sits at that spot.
const QString kTool = QStringLiteral(MORVANTIC_BINARY_DIR "/tools/catalogue/morvantic-catalogue");

// The outcome of one run of the tool.
struct Run
{
    // Stays -1 when the process does not start, times out or crashes, so a comparison with 0, 1 or
    // 2 fails rather than passing by chance.
    int exitCode = -1;
    // Kept as raw bytes because exports are compared byte for byte, carriage returns and bytes
    // that are not UTF-8 included; err is only searched for messages, so it is decoded.
    QByteArray out;
    QString err;
};

// Starts the tool with the given arguments and sends input as its whole standard input. It blocks
// until the tool exits, then returns what it printed.
Run runTool(const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(kTool, arguments);
    Run run;
    // A tool that never starts yields the default Run: exit code -1 and both outputs empty.
    if (!process.waitForStarted())
        return run;
    // Everything is written at once, and then the write channel is closed. Closing it sends end of
    // file, so a tool reading "-" stops waiting for more. With empty input only the close happens.
    process.write(input);
    process.closeWriteChannel();
    // Waits at most 60000 ms, one minute. A timeout or a crash returns with exitCode still -1, and
    // nothing that was printed is read.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    // The outputs are read only after the exit, from what QProcess buffered during the run.
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

using Fields = std::pair<std::optional<QString>, std::optional<QString>>;

// Reduces each row to its name and ref, so QCOMPARE can check whole row lists, in order, in one
// step. Optional fields keep a NULL column apart from empty text.
std::vector<Fields> fieldsOf(const std::vector<Entry>& rows)
{
    std::vector<Fields> fields;
    for (const Entry& row : rows)
        fields.emplace_back(row.name, row.ref);
    return fields;
}

// A file's bytes; never opens what is not a regular file (reading a named
// pipe would wait for a writer).
QByteArray contentOf(const QString& path)
{
    // QFileInfo follows links for isFile, so a link to a regular file reads its target.
    const QFileInfo info(path);
    // A link whose target is missing gets its own marker, so a test sees whether the link was
    // kept, replaced or removed.
    if (info.isSymLink() && !info.exists())
        return "<dangling link>";
    // Folders, pipes and missing paths all give the same marker. A file appearing where nothing
    // was therefore still changes the result.
    return info.isFile() ? fileBytes(path) : QByteArray("<not a file>");
}

// Every name in a folder, hidden ones included, sorted.
QStringList listing(const QString& dir)
{
    // System adds named pipes and other special files, which AllEntries alone would leave out of
    // the listing.
    QStringList names =
        QDir(dir).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    // Sorted, so two listings compare equal whatever order the directory returns.
    names.sort();
    return names;
}

// Builds text of an exact character count. With times of zero or less the loop never runs and the
// result is empty.
QString repeated(const QString& text, int times)
{
    QString result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

} // namespace

// Each private slot is one Qt Test case. A slot X_data declares columns and rows, and QtTest runs
// X once for each row.
class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every other slot. A missing or non-executable binary fails here with its path as
    // the message, rather than making each later test fail with exit code -1.
    void initTestCase() { QVERIFY2(QFileInfo(kTool).isExecutable(), qPrintable(kTool)); }

    // Export, then import into a store that already holds an entry: the
    // imported rows follow it, each exactly as it was.
    void roundTrip_data()
    {
        // Each format is tried both ways: read from a file, and fed through standard input.
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("throughStandardInput");
        QTest::newRow("jsonl, a file") << "jsonl" << false;
        QTest::newRow("csv, a file") << "csv" << false;
        QTest::newRow("jsonl, standard input") << "jsonl" << true;
        QTest::newRow("csv, standard input") << "csv" << true;
    }

    // Imports the source store's export into a second store and checks the rows and a re-export.
    void roundTrip()
    {
        QFETCH(QString, format);
        QFETCH(bool, throughStandardInput);

        // The values stress both formats: CR, LF and CRLF inside text, quotes and commas, blanks
        // at both ends, two names differing only in case, and a data row equal to the csv header.
        // The name of fifteen emoji and fifteen x is 45 UTF-16 units long. The round trip must
        // still accept it, so the limit counts 30 characters, not units.
        test::Fixture source;
        source.createStore({
            {"Привет мир", "Ёлка, \"ёж\" и запятые, а также\r\nстроки\nи\rещё"},
            {"  leading and trailing  ", "\t tab and blanks \t"},
            {" ", " "},
            {"Word", "upper"},
            {"WORD", "same name, other case"},
            {"O'Reilly \"quoted\", comma", "\"\"\"\",,,\"\r\n"},
            {repeated(QStringLiteral("Ж"), 30), "thirty Cyrillic letters"},
            {repeated(QStringLiteral("🥚"), 15) + repeated(QStringLiteral("x"), 15),
             "thirty characters, fifteen of them beyond 16 bits"},
            {QStringLiteral("\uFEFFbyte order mark"), "\\ backslash \\n not a line break"},
            {"Name", "Ref"},
        });
        // Starts at -1, not 0, so the check below cannot pass unless the call stores a status of
        // 0.
        int sqlite3Status = -1;
        // Rows with a NULL name, a NULL ref or both go in through sqlite3. The round trip must
        // then carry NULL apart from empty text.
        test::sqlite3Tool(source.storePath(),
                          "INSERT INTO Morvantic (Name, Ref) VALUES (NULL, 'no name');"
                          "INSERT INTO Morvantic (Name, Ref) VALUES ('no description', NULL);"
                          "INSERT INTO Morvantic (Name, Ref) VALUES (NULL, NULL);",
                          &sqlite3Status);
        QCOMPARE(sqlite3Status, 0);

        const Run exported = runTool({"export", "--format", format, "--store", source.storePath()});
        // A clean export exits 0 and writes nothing to standard error.
        QCOMPARE(exported.exitCode, 0);
        QCOMPARE(exported.err, QString());

        // The target already holds one entry, to show that import appends after it rather than
        // replacing it.
        test::Fixture target;
        target.createStore({{"Existing", "kept first"}});
        // The file name ends in the format: csv or jsonl.
        const QString file = target.dir() + "/catalogue." + format;
        writeBytes(file, exported.out);
        // Without --format, the file's name tells a csv file.
        const Run imported =
            throughStandardInput
                ? runTool({"import", "-", "--format", format, "--store", target.storePath()},
                          exported.out)
                : runTool({"import", file, "--store", target.storePath()});
        // The stderr text is passed as the failure message, so a refusal shows why.
        QCOMPARE(imported.exitCode, 0);
        QVERIFY2(imported.err.isEmpty(), qPrintable(imported.err));

        // Expected: the existing entry first, then every source row in source order.
        std::vector<Fields> expected{{QStringLiteral("Existing"), QStringLiteral("kept first")}};
        for (const Fields& fields : fieldsOf(source.rows()))
            expected.push_back(fields);
        QCOMPARE(fieldsOf(target.rows()), expected);

        // Exported again, the file is the first export with the existing entry
        // in front.
        const bool csv = format == QLatin1String("csv");
        QByteArray expectedExport = exported.out;
        // The csv export starts with the 10-byte header "Name,Ref\r\n", so the existing entry's
        // line goes in at offset 10. jsonl has no header and it goes at 0. The inserted lines show
        // the output style: csv quotes each text field and ends lines with CRLF, jsonl writes one
        // object per LF-ended line.
        expectedExport.insert(csv ? qsizetype(qstrlen("Name,Ref\r\n")) : 0,
                              csv ? QByteArray("\"Existing\",\"kept first\"\r\n")
                                  : QByteArray("{\"Name\":\"Existing\",\"Ref\":\"kept first\"}\n"));
        // Matching byte for byte means import stored exactly what export wrote, and export is
        // stable across runs.
        QCOMPARE(runTool({"export", "--format", format, "--store", target.storePath()}).out,
                 expectedExport);
    }

    // One transaction: a file with refused rows writes nothing, not even its
    // good rows, and every refused row is named by its line and reason.
    void refusedImportChangesNothing_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("file");
        // Each refusal is checked only as a prefix of the message.
        QTest::addColumn<QStringList>("refusals"); // "line: start of the reason"

        // 31 characters, one over the limit, and 62 bytes in UTF-8.
        const QByteArray tooLong = repeated(QStringLiteral("Ж"), 31).toUtf8();
        QTest::newRow("jsonl") << "jsonl"
                               << QByteArray("{\"Name\":\"good\",\"Ref\":\"row\"}\n"
                                             "{\"Name\":\"" +
                                             tooLong +
                                             "\",\"Ref\":\"x\"}\n"
                                             "{\"Name\":\"x\",\"Ref\":\"\"}\r\n"
                                             "{\"Name\":\"x\",\"Ref\":\n"
                                             "\n"
                                             "{\"Name\":\"x\"}\n"
                                             "[\"x\",\"y\"]\n"
                                             "{\"Name\":\"\",\"Ref\":7}\n"
                                             "{\"Name\":\"another good\",\"Ref\":\"row\"}")
                               << QStringList{
                                      "2: A name can hold at most 30 characters; this one has 31",
                                      "3: A description cannot be empty",
                                      "4: Not valid JSON",
                                      "6: The field \"Ref\" is missing",
                                      "7: Not a JSON object",
                                      "8: The field \"Ref\" must be text or null"};
        QTest::newRow("csv") << "csv"
                             << QByteArray("Name,Ref\r\n"
                                           "\"good\",\"row\"\r\n"
                                           "\"" +
                                           tooLong +
                                           "\",\"x\"\r\n"
                                           "\"spans\",\"two\r\nlines\"\r\n"
                                           "\"x\",\"\"\r\n"
                                           "a,b,c\r\n"
                                           "\"\",x\r\n"
                                           "x\"y,z\r\n"
                                           "\"x\"y,z\r\n"
                                           "\"\xff\",x\r\n"
                                           "\"open,x\r\n"
                                           "never closed\r\n")
                             << QStringList{
                                    "3: A name can hold at most 30 characters; this one has 31",
                                    "6: A description cannot be empty",
                                    "7: A record has 2 fields",
                                    "8: A name cannot be empty",
                                    "9: Field 1 holds a double quote",
                                    "10: Field 1 is followed by something other",
                                    "11: Field 1 is not valid UTF-8",
                                    "12: A quoted field is not closed"};
        QTest::newRow("csv, cut short, doubled header, bad escapes")
            << "csv"
            << QByteArray("Name,Ref\r\n"
                          "\"good\",\"row\"\r\n"
                          "\"cut after the comma\",\r\n"
                          ",\"no name\"\r\n"
                          "Name,Ref\r\n"
                          "\"Name\",\"Ref\"\r\n"
                          "\\blob:not*base64,x\r\n"
                          "\\integer:1.5,x\r\n"
                          "\\frob:1,x\r\n"
                          "\\leading backslash,x\r\n")
            << QStringList{"3: Field 2 is empty",       "4: Field 1 is empty",
                           "5: A second header line",   "7: Field 1 begins with \\",
                           "8: Field 1 begins with \\", "9: Field 1 begins with \\",
                           "10: Field 1 begins with \\"};
        QTest::newRow("jsonl, lone surrogates and bad escapes")
            << "jsonl"
            << QByteArray("{\"Name\":\"pair \\ud83e\\udd5a kept\",\"Ref\":\"x\"}\n"
                          "{\"Name\":\"high \\ud83e alone\",\"Ref\":\"x\"}\n"
                          "{\"Name\":\"x\",\"Ref\":\"low \\udd5a alone\"}\n"
                          "{\"Name\":\"x\",\"Ref\":{\"blob\":\"***\"}}\n"
                          "{\"Name\":{\"colour\":\"red\"},\"Ref\":\"x\"}\n")
            << QStringList{"2: The field \"Name\" holds the escape \\ud83e",
                           "3: The field \"Ref\" holds the escape \\udd5a",
                           "4: The field \"Ref\": The blob data is not valid base64",
                           "5: The field \"Name\": \"colour\" names no kind"};
        QTest::newRow("csv without its header")
            << "csv" << QByteArray("good,row\n")
            << QStringList{"1: The first line must be the header"};
    }

    // Imports each bad file into a store holding one entry, and checks the messages, the exit code
    // and that nothing on disk changed.
    void refusedImportChangesNothing()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, refusals);

        test::Fixture fixture;
        fixture.createStore({{"Existing", "entry"}});
        // Raw bytes of the store, compared after the run.
        const QByteArray before = fileBytes(fixture.storePath());
        const QString path = fixture.dir() + "/import.txt";
        writeBytes(path, file);

        // --format is given because the name import.txt does not name a format.
        const Run run =
            runTool({"import", path, "--format", format, "--store", fixture.storePath()});
        // Refused input exits 1; exit 2 is kept for command-line errors, as commandLine shows.
        QCOMPARE(run.exitCode, 1);
        QStringList expected;
        // Messages take the form "path:line: reason", behind the tool's name.
        for (const QString& refusal : refusals)
            expected << path + ':' + refusal;
        // SkipEmptyParts drops the empty piece after the final newline.
        QStringList listed = run.err.split('\n', Qt::SkipEmptyParts);
        // One line per refused row plus one summary line. An extra message, or a reason spread
        // over two lines, makes the count wrong.
        QVERIFY2(listed.size() == expected.size() + 1, qPrintable(run.err));
        // Compared by index, so the messages must come in line order.
        for (qsizetype i = 0; i < expected.size(); ++i)
            QVERIFY2(listed[i].startsWith("morvantic-catalogue: " + expected[i]),
                     qPrintable(listed[i]));
        QVERIFY(listed.last().contains("Nothing was imported"));

        QCOMPARE(fileBytes(fixture.storePath()), before);
        // No journal or temporary file may remain. QDir sorts by name ignoring case by default,
        // which puts import.txt before Morvantic.dat.
        QCOMPARE(QDir(fixture.dir()).entryList(QDir::Files),
                 QStringList({"import.txt", "Morvantic.dat"}));
    }

    // A missing store is created with the program's own schema, and only kept
    // when the import goes through.
    void importIntoMissingStore_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("accepted") << QByteArray("{\"Name\":\"A\",\"Ref\":\"a\"}\n") << 0;
        QTest::newRow("refused") << QByteArray("{\"Name\":\"A\",\"Ref\":\"\"}\n") << 1;
    }

    void importIntoMissingStore()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, exitCode);
        test::Fixture fixture;

        // "-" reads standard input. Without --format, jsonl content is accepted here.
        QCOMPARE(runTool({"import", "-", "--store", fixture.storePath()}, file).exitCode, exitCode);
        // The store file exists afterwards only if the import succeeded; a refused import leaves
        // nothing at the path.
        QCOMPARE(QFileInfo::exists(fixture.storePath()), exitCode == 0);
        if (exitCode != 0)
            return;
        QCOMPARE(fixture.rows().size(), std::size_t(1));
        // The program's own store is declared STRICT, as sqlite3's .schema output shows.
        QVERIFY(test::sqlite3Tool(fixture.storePath(), ".schema").contains("STRICT"));
    }

    void check_data()
    {
        // An empty sql means the slot builds a store with createStore instead.
        QTest::addColumn<QString>("sql"); // run on a new file; empty: the program's own store
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("report");

        // TEXT columns without length or NOT NULL rules, so sqlite3 accepts rows that check must
        // report.
        const QString table = "CREATE TABLE Morvantic (Name TEXT, Ref TEXT);";
        QTest::newRow("good store") << QString() << 0 << QStringList{"2 entries, all well."};
        // Four faulty entries, 2 to 5, give "4 problems" even though entry 3 has two faults. The
        // count is of entries, and an entry's faults share one line, joined by "; ".
        QTest::newRow("breaking rows")
            << table +
                   "INSERT INTO Morvantic VALUES ('fine', 'fine');"
                   "INSERT INTO Morvantic VALUES (NULL, 'x');"
                   "INSERT INTO Morvantic VALUES ('" +
                   repeated("ж", 31) +
                   "', '');"
                   "INSERT INTO Morvantic VALUES ('" +
                   repeated("ж", 30) +
                   "', NULL);"
                   "INSERT INTO Morvantic VALUES ('', 'x');"
            << 1
            << QStringList{"Entry 2 (rowid 2): the name holds no value.",
                           "Entry 3 (rowid 3): the name has 31 characters, more than 30; the "
                           "description is empty.",
                           "Entry 4 (rowid 4): the description holds no value.",
                           "Entry 5 (rowid 5): the name is empty.", "5 entries, 4 problems."};
        // Columns without a type let sqlite3 keep a blob, an integer and a real. The CAST stores
        // text bytes that are not valid UTF-8. Again three faulty entries, with entry 3 holding
        // two faults.
        QTest::newRow("values the program cannot show")
            << "CREATE TABLE Morvantic (Name, Ref);"
               "INSERT INTO Morvantic VALUES (CAST(X'41FF' AS TEXT), 'x');"
               "INSERT INTO Morvantic VALUES ('x', X'00FF');"
               "INSERT INTO Morvantic VALUES (7, 1.5);"
               "INSERT INTO Morvantic VALUES ('fine', 'fine');"
            << 1
            << QStringList{"Entry 1 (rowid 1): the name is not valid UTF-8 text.",
                           "Entry 2 (rowid 2): the description is not text but a blob.",
                           "Entry 3 (rowid 3): the name is not text but an integer; the "
                           "description is not text but a real.",
                           "4 entries, 3 problems."};
        // A missing table or column gives a single message in place of per-entry lines.
        QTest::newRow("no entry table")
            << "CREATE TABLE Other (x);" << 1 << QStringList{"There is no table Morvantic."};
        QTest::newRow("a field missing")
            << "CREATE TABLE Morvantic (Name TEXT);" << 1 << QStringList{"has no field Ref."};
    }

    // Runs check on each store and looks for each expected report line in its standard output.
    void check()
    {
        QFETCH(QString, sql);
        QFETCH(int, exitCode);
        QFETCH(QStringList, report);
        test::Fixture fixture;
        // Starts at 0 because the createStore branch never sets it.
        int sqlite3Status = 0;
        if (sql.isEmpty())
            fixture.createStore({{"A", "a"}, {"B", "b"}});
        else
            test::sqlite3Tool(fixture.storePath(), sql, &sqlite3Status);
        QCOMPARE(sqlite3Status, 0);
        // check must leave the file byte-identical even when it reports faults.
        const QByteArray before = fileBytes(fixture.storePath());

        const Run run = runTool({"check", "--store", fixture.storePath()});
        QCOMPARE(run.exitCode, exitCode);
        const QString out = QString::fromUtf8(run.out);
        // Each report line only has to appear somewhere in standard output, which carries the
        // report even when the exit code is 1.
        for (const QString& line : report)
            QVERIFY2(out.contains(line), qPrintable(out));
        QCOMPARE(fileBytes(fixture.storePath()), before);
    }

    // What is at the store's path when it is no store: every command fails
    // at once (a named pipe must not hang it), and none creates, changes or
    // removes anything there, except import, which creates a missing store.
    void notAStore_data()
    {
        QTest::addColumn<QString>("setup"); // file content, an sqlite3 script, or <kind>
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("reason");
        // Index-aligned with reasons: a text file, an empty file, nothing, a named pipe, a folder,
        // a link to a missing target, and a table with Description where Ref should be.
        const QStringList setups{"text:just some text, not a catalogue\n",
                                 "text:",
                                 "<none>",
                                 "<fifo>",
                                 "<dir>",
                                 "<dangling>",
                                 "sql:CREATE TABLE Morvantic (Name TEXT, Description TEXT);"
                                 "INSERT INTO Morvantic VALUES ('Alpha', 'a');"};
        // The empty file is reported as lacking the table, not as "not a catalogue". The dangling
        // link reads like a missing path.
        const QStringList reasons{"not a catalogue", "no table Morvantic", "No such file",
                                  "a named pipe",    "a folder",           "No such file",
                                  "has no field Ref"};
        // Six commands by seven setups, less one skipped pair, give 41 rows.
        for (const char* command : {"export", "check", "import", "show", "list", "find"}) {
            for (qsizetype i = 0; i < setups.size(); ++i) {
                if (setups[i] == "<none>" && QLatin1String(command) == "import")
                    continue; // creates the store: importIntoMissingStore
                // The first 24 characters keep row names short and still tell the setups apart.
                QTest::addRow("%s, %s", command, qPrintable(setups[i].left(24)))
                    << setups[i] << command << reasons[i];
            }
        }
    }

    void notAStore()
    {
        QFETCH(QString, setup);
        QFETCH(QString, command);
        QFETCH(QString, reason);
        test::Fixture fixture;
        // Encoded to local file-name bytes for the POSIX calls mkfifo and symlink.
        const QByteArray path = QFile::encodeName(fixture.storePath());
        if (setup.startsWith("text:"))
            writeBytes(fixture.storePath(), setup.mid(5).toUtf8());
        else if (setup.startsWith("sql:"))
            test::sqlite3Tool(fixture.storePath(), setup.mid(4));
        else if (setup == "<fifo>")
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        else if (setup == "<dir>")
            QVERIFY(QDir().mkdir(fixture.storePath()));
        else if (setup == "<dangling>")
            QCOMPARE(::symlink("elsewhere/Morvantic.dat", path.constData()), 0);
        // contentOf reads pipes and folders without opening them, and the listing catches stray
        // journal or temporary files.
        const QByteArray before = contentOf(fixture.storePath());
        const QStringList names = listing(fixture.dir());

        QStringList arguments{command, "--store", fixture.storePath()};
        // Makes "import - --store PATH". show and find get "A" as their text. Every command is
        // sent the same input, which only import reads.
        if (command == "import")
            arguments.insert(1, "-");
        if (command == "show" || command == "find")
            arguments.insert(1, "A");
        const Run run = runTool(arguments, "{\"Name\":\"A\",\"Ref\":\"a\"}\n");
        // Exit 1, not 2: the command line itself is valid.
        QCOMPARE(run.exitCode, 1);
        // Only check may print to standard output, since its report goes there.
        QVERIFY(run.out.isEmpty() || command == "check");
        // Both streams are searched, because check can put the reason in its report.
        QVERIFY2((run.err + run.out).contains(reason), qPrintable(run.err + run.out));
        QCOMPARE(contentOf(fixture.storePath()), before);
        QCOMPARE(listing(fixture.dir()), names);
        // The dangling link must stay a link, not be replaced by a file, and no other setup may
        // turn into one.
        QCOMPARE(QFileInfo(fixture.storePath()).isSymLink(), setup == "<dangling>");
    }

    // Every stored byte survives export and import, in both formats: text
    // that is not UTF-8, binary data and numbers, which another program may
    // have put in a plain table. The program's own store keeps only text and
    // refuses the rest by line, rather than change it.
    void everyByteCarried_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("jsonl") << "jsonl";
        QTest::newRow("csv") << "csv";
    }

    // Exports an untyped table, imports it into another untyped table and compares the values;
    // then imports the same export into the program's own store and expects a refusal.
    void everyByteCarried()
    {
        QFETCH(QString, format);
        // Six rows: text that is not UTF-8, a blob, an integer, two reals, a NULL beside text
        // bytes, and the text backslash-N beside a lone double quote.
        const QString rows = "INSERT INTO Morvantic VALUES (CAST(X'41FF42' AS TEXT), 'text');"
                             "INSERT INTO Morvantic VALUES ('blob', X'00FFC0AF0A22');"
                             "INSERT INTO Morvantic VALUES ('numbers', 9007199254740993);"
                             "INSERT INTO Morvantic VALUES (0.1, -1e300);"
                             "INSERT INTO Morvantic VALUES (NULL, CAST(X'EFBBBF5C4E' AS TEXT));"
                             "INSERT INTO Morvantic VALUES ('\\N', '\"');";
        // Compares each value's storage type and hex bytes in rowid order, so a change of type or
        // of any single byte shows.
        const QString dump = "SELECT typeof(Name), hex(Name), typeof(Ref), hex(Ref) "
                             "FROM Morvantic ORDER BY rowid;";
        test::Fixture source;
        int status = -1;
        test::sqlite3Tool(source.storePath(), "CREATE TABLE Morvantic (Name, Ref);" + rows,
                          &status);
        QCOMPARE(status, 0);
        // -f and -s are the short forms of --format and --store.
        const Run exported = runTool({"export", "-f", format, "-s", source.storePath()});
        QCOMPARE(exported.exitCode, 0);

        // A table without column types keeps any value as given, so every row must come back
        // unchanged.
        test::Fixture plain;
        test::sqlite3Tool(plain.storePath(), "CREATE TABLE Morvantic (Name, Ref);");
        const Run imported =
            runTool({"import", "-", "-f", format, "-s", plain.storePath()}, exported.out);
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
        QCOMPARE(test::sqlite3Tool(plain.storePath(), dump),
                 test::sqlite3Tool(source.storePath(), dump));

        // The program's own store: the blob and the numbers would not come
        // back the same, so nothing is imported.
        test::Fixture own;
        own.createStore({{"kept", "as it was"}});
        const QByteArray before = fileBytes(own.storePath());
        const Run refused =
            runTool({"import", "-", "-f", format, "-s", own.storePath()}, exported.out);
        QCOMPARE(refused.exitCode, 1);
        const int header = format == "csv" ? 1 : 0;
        for (const int line : {2, 3, 4})
            QVERIFY2(refused.err.contains(QStringLiteral("standard input:%1: ").arg(line + header)),
                     qPrintable(refused.err));
        // Exactly three messages; standard input is named "standard input" in them.
        QCOMPARE(refused.err.count("standard input:"), 3);
        QCOMPARE(fileBytes(own.storePath()), before);
    }

    // A table whose column turns text that looks like a number into one would
    // not give the text back: that row is refused, the others are not.
    void textKeptAsText()
    {
        test::Fixture fixture;
        test::sqlite3Tool(fixture.storePath(), "CREATE TABLE Morvantic (Name TEXT, Ref INTEGER);");
        const Run run = runTool({"import", "-", "-s", fixture.storePath()},
                                "{\"Name\":\"x\",\"Ref\":\"seven\"}\n"
                                "{\"Name\":\"y\",\"Ref\":\"7\"}\n");
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith("morvantic-catalogue: standard input:2: The catalogue would "
                                    "change it: the description (text) would be stored as "
                                    "integer."),
                 qPrintable(run.err));
        QCOMPARE(run.err.count("standard input:"), 1);
    }

    // export -o writes the whole file or nothing, and never through a link
    // or into anything but a regular file.
    void exportToAFile_data()
    {
        QTest::addColumn<QString>("target"); // what is at the output path
        QTest::addColumn<bool>("storeIsGood");
        QTest::addColumn<bool>("written");
        QTest::newRow("nothing") << "<none>" << true << true;
        QTest::newRow("an older export") << "old" << true << true;
        // A store that cannot be read must leave the older export in place.
        QTest::newRow("an older export, store refused") << "old" << false << false;
        QTest::newRow("a link to a file") << "<link>" << true << false;
        QTest::newRow("a named pipe") << "<fifo>" << true << false;
        QTest::newRow("a folder") << "<dir>" << true << false;
        // The output path is the store's own path.
        QTest::newRow("the catalogue itself") << "<store>" << true << false;
    }

    // Runs export -o against each kind of output path and checks what is written, what is kept and
    // the exit code.
    void exportToAFile()
    {
        QFETCH(QString, target);
        QFETCH(bool, storeIsGood);
        QFETCH(bool, written);
        test::Fixture fixture;
        if (storeIsGood)
            fixture.createStore({{"A", "a"}});
        else
            writeBytes(fixture.storePath(), "not a catalogue");
        QString output = fixture.dir() + "/backup.jsonl";
        const QByteArray path = QFile::encodeName(output);
        // The link's target: it must never be written through the link.
        const QString linked = fixture.dir() + "/linked";
        writeBytes(linked, "someone else's file");
        if (target == "old")
            writeBytes(output, "old");
        else if (target == "<link>")
            QCOMPARE(::symlink("linked", path.constData()), 0);
        else if (target == "<fifo>")
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        else if (target == "<dir>")
            QVERIFY(QDir().mkdir(output));
        else if (target == "<store>")
            output = fixture.storePath();
        const QByteArray before = contentOf(output);
        const QByteArray storeBefore = fileBytes(fixture.storePath());
        QStringList names = listing(fixture.dir());

        // With -o the export goes to the file, so standard output stays empty even on success.
        const Run run = runTool({"export", "-o", output, "-s", fixture.storePath()});
        QCOMPARE(run.exitCode, written ? 0 : 1);
        QVERIFY(run.out.isEmpty());
        // Success gives exactly the one jsonl line for entry A; anything else leaves the path as
        // it was.
        QCOMPARE(contentOf(output),
                 written ? QByteArray("{\"Name\":\"A\",\"Ref\":\"a\"}\n") : before);
        // Checked in every row, not only the link case.
        QCOMPARE(fileBytes(linked), QByteArray("someone else's file"));
        QCOMPARE(fileBytes(fixture.storePath()), storeBefore);
        if (target == "<none>") {
            names << "backup.jsonl";
            names.sort();
        }
        QCOMPARE(listing(fixture.dir()), names);
    }

    // --replace makes the catalogue the file's, all or nothing; a plain
    // import appends.
    void importReplaces_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QStringList>("names"); // afterwards; empty: unchanged
        const QByteArray good = "{\"Name\":\"New\",\"Ref\":\"n\"}\n";
        QTest::newRow("append") << good << false << QStringList{"Old1", "Old2", "New"};
        QTest::newRow("replace") << good << true << QStringList{"New"};
        // One refused row cancels the whole replace, so Old1 and Old2 remain.
        QTest::newRow("replace, a row refused") << good + "{\"Name\":\"\",\"Ref\":\"n\"}\n"
                                                << true << QStringList{};
        // Empty input with --replace must succeed and leave the store with no entries.
        QTest::newRow("replace with nothing") << QByteArray() << true << QStringList{};
    }

    // Imports with or without --replace, then checks the stored names or, on a refusal, the
    // unchanged file.
    void importReplaces()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, replace);
        QFETCH(QStringList, names);
        test::Fixture fixture;
        fixture.createStore({{"Old1", "1"}, {"Old2", "2"}});
        const QByteArray before = fileBytes(fixture.storePath());
        QStringList arguments{"import", "-", "-s", fixture.storePath()};
        if (replace)
            arguments << "--replace";
        const Run run = runTool(arguments, file);
        QStringList stored;
        for (const Entry& entry : fixture.rows())
            stored << *entry.name;
        // Empty names with a non-empty file means a refusal. Empty names with an empty file is
        // "replace with nothing", which must exit 0 and leave zero rows.
        if (names.isEmpty() && !file.isEmpty()) {
            QCOMPARE(run.exitCode, 1);
            QCOMPARE(fileBytes(fixture.storePath()), before);
        } else {
            QVERIFY2(run.exitCode == 0, qPrintable(run.err));
            QCOMPARE(stored, names);
        }
    }

    // Reading at a terminal, by the window's rules: show finds as the search
    // box does (exact, case-sensitive prefix, first in store order), list as
    // the list shows, find ignores case in every alphabet.
    void readingCommands_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        // "Wo" is a prefix of Word, and the command prints its description.
        QTest::newRow("show, prefix") << QStringList{"show", "Wo"} << 0 << "word-title\n";
        QTest::newRow("show, case counts") << QStringList{"show", "WO"} << 0 << "word-upper\n";
        // AB comes before A in the store, so "A" finds AB even though A sorts first.
        QTest::newRow("show, store order, not alphabetical")
            << QStringList{"show", "A"} << 0 << "ab-upper\n";
        // The description's own CRLF is printed as is, followed by one LF.
        QTest::newRow("show, several lines kept")
            << QStringList{"show", "Ёлка"} << 0 << "Новогодняя\r\nСекретная ЁЛКА\n";
        QTest::newRow("show, none") << QStringList{"show", "word"} << 1 << "";
        // The trailing blank is part of the text, and no name starts with "Word ".
        QTest::newRow("show, a blank counts") << QStringList{"show", "Word "} << 1 << "";
        // Names in store order; the NULL-named row added below is left out.
        QTest::newRow("list") << QStringList{"list"} << 0
                              << "AB\nA\nWord\nWORD\nЁлка\n100% \"quoted\"\n";
        QTest::newRow("find, Cyrillic, any case")
            << QStringList{"find", "ёлка"} << 0 << "Ёлка: Секретная ЁЛКА\n";
        // Both words must be found in the same entry, in its name or its description.
        QTest::newRow("find, every word, name or description")
            << QStringList{"find", "word", "UPPER"} << 0 << "WORD: word-upper\n";
        QTest::newRow("find, in the name only")
            << QStringList{"find", "ab"} << 0 << "AB: ab-upper\n";
        QTest::newRow("find, the line of the first word")
            << QStringList{"find", "секретная", "новогодняя"} << 0 << "Ёлка: Новогодняя\n";
        // % and " are matched literally, not as patterns, and "Q finds "quoted" regardless of
        // case.
        QTest::newRow("find, characters special elsewhere")
            << QStringList{"find", "%", "\"Q"} << 0 << "100% \"quoted\": 50%_*\n";
        // No entry holds both words.
        QTest::newRow("find, none") << QStringList{"find", "word", "ёлка"} << 1 << "";
    }

    void readingCommands()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        test::Fixture fixture;
        fixture.createStore({{"AB", "ab-upper"},
                             {"A", "a-upper"},
                             {"Word", "word-title"},
                             {"WORD", "word-upper"},
                             {"Ёлка", "Новогодняя\r\nСекретная ЁЛКА"},
                             {"100% \"quoted\"", "50%_*"}});
        // Added last in store order; no row expects it in any output.
        test::sqlite3Tool(fixture.storePath(), "INSERT INTO Morvantic VALUES (NULL, 'unnamed');");
        const Run run = runTool(arguments + QStringList{"--store", fixture.storePath()});
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(QString::fromUtf8(run.out), output);
        // A miss exits 1 with a message on standard error while standard output stays empty.
        QCOMPARE(run.err.isEmpty(), exitCode == 0);
    }

    // Progress only on a terminal: one line rewritten in place, then the
    // final one; never in a pipe, and never with --quiet.
    void progressOnlyOnATerminal()
    {
        test::Fixture fixture;
        fixture.createStore({{"A", "a"}, {"B", "b"}});
        const QString output = fixture.dir() + "/out.jsonl";
        const QString command =
            QStringLiteral("%1 export -s %2 -o %3").arg(kTool, fixture.storePath(), output);
        // script -q runs the command on a pseudo-terminal, -e passes on its exit code, and
        // /dev/null discards the typescript. Both of the tool's streams come back through script's
        // standard output.
        const auto onTerminal = [](const QString& line) {
            QProcess script;
            script.start("script", {"-qec", line, "/dev/null"});
            script.waitForFinished(60000);
            return QString::fromUtf8(script.readAllStandardOutput());
        };
        // The first call is the check; the second only supplies the text shown on failure.
        QVERIFY2(onTerminal(command).contains("Exported 2 entries to " + output),
                 qPrintable(onTerminal(command)));
        // --quiet leaves the terminal with no output at all.
        QCOMPARE(onTerminal(command + " --quiet"), QString());
        // Through pipes standard error stays empty, so no progress is written.
        const Run piped = runTool({"export", "-s", fixture.storePath(), "-o", output});
        QCOMPARE(piped.exitCode, 0);
        QCOMPARE(piped.err, QString());
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        // On success, the start of standard output; on failure, the start of the message after the
        // tool's name.
        QTest::addColumn<QString>("output"); // the start of the output; of the message on error
        QTest::addColumn<QString>("help");   // the help the message points to
        QTest::newRow("overview") << QStringList{"--help"} << 0
                                  << "Usage: morvantic-catalogue COMMAND"
                                  << "";
        QTest::newRow("version") << QStringList{"--version"} << 0 << "morvantic-catalogue 2."
                                 << "";
        QTest::newRow("export help")
            << QStringList{"export", "--help"} << 0 << "Usage: morvantic-catalogue export"
            << "";
        QTest::newRow("import help")
            << QStringList{"help", "import"} << 0 << "Usage: morvantic-catalogue import"
            << "";
        // -h wins over the unknown option that follows it: help is printed and the exit code is 0.
        QTest::newRow("find help")
            << QStringList{"find", "-h", "--bogus"} << 0 << "Usage: morvantic-catalogue find"
            << "";
        // Every command-line error exits 2 and points to a help command.
        QTest::newRow("no command") << QStringList{} << 2 << "Name a command"
                                    << "--help";
        QTest::newRow("unknown command")
            << QStringList{"frobnicate"} << 2 << "Unknown command \"frobnicate\""
            << "--help";
        QTest::newRow("unknown option first")
            << QStringList{"--bogus"} << 2 << "Unknown option \"--bogus\"."
            << "--help";
        QTest::newRow("help on an unknown command")
            << QStringList{"help", "frobnicate"} << 2 << "Unknown command"
            << "--help";
        QTest::newRow("unknown format")
            << QStringList{"export", "-f", "xml"} << 2 << "Unknown format \"xml\" for -f"
            << "export --help";
        // The option is echoed exactly as typed, "=1" included.
        QTest::newRow("unknown option, as typed")
            << QStringList{"check", "--fast=1"} << 2 << "Unknown option \"--fast=1\" for check"
            << "check --help";
        QTest::newRow("short option, as typed")
            << QStringList{"list", "-x"} << 2 << "Unknown option \"-x\" for list"
            << "list --help";
        // Options belong to commands: --format is known to export but not to check.
        QTest::newRow("check takes no format") << QStringList{"check", "--format", "csv"} << 2
                                               << "Unknown option \"--format\" for check"
                                               << "check --help";
        QTest::newRow("a value missing")
            << QStringList{"import", "x", "--store"} << 2 << "The option \"--store\" needs a value"
            << "import --help";
        // A flag given with "=" is refused rather than having the value ignored.
        QTest::newRow("a flag with a value") << QStringList{"import", "x", "--quiet=yes"} << 2
                                             << "The option \"--quiet\" takes no value"
                                             << "import --help";
        QTest::newRow("import without a file") << QStringList{"import"} << 2 << "Name the FILE"
                                               << "import --help";
        QTest::newRow("show without text") << QStringList{"show"} << 2 << "Name the TEXT"
                                           << "show --help";
        QTest::newRow("find without words") << QStringList{"find"} << 2 << "Name the WORDS"
                                            << "find --help";
    }

    // Runs the tool with each argument list and checks the exit code, the output's start and, on
    // errors, the help pointer.
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QFETCH(QString, help);
        const Run run = runTool(arguments);
        QCOMPARE(run.exitCode, exitCode);
        if (exitCode == 0) {
            QVERIFY2(QString::fromUtf8(run.out).startsWith(output), run.out.constData());
            QCOMPARE(run.err, QString());
            return;
        }
        // On error nothing goes to standard output.
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.startsWith("morvantic-catalogue: " + output), qPrintable(run.err));
        // The message quotes a help command, for example "morvantic-catalogue export --help" for
        // the unknown format row.
        QVERIFY2(run.err.contains("\"morvantic-catalogue " + help + "\""), qPrintable(run.err));
    }
};

// Builds main around a QCoreApplication, with no GUI, which is enough for QProcess.
QTEST_GUILESS_MAIN(TestCatalogue)
#include "test_catalogue.moc"
