#include "store/entrystore.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace morvantic;
using test::fileBytes;
using test::writeBytes;

namespace {

const QString kTool = QStringLiteral(MORVANTIC_BINARY_DIR "/tools/catalogue/morvantic-catalogue");

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QString err;
};

Run runTool(const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(kTool, arguments);
    Run run;
    if (!process.waitForStarted())
        return run;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

using Fields = std::pair<std::optional<QString>, std::optional<QString>>;

std::vector<Fields> fieldsOf(const std::vector<Entry>& rows)
{
    std::vector<Fields> fields;
    for (const Entry& row : rows)
        fields.emplace_back(row.name, row.ref);
    return fields;
}

QString repeated(const QString& text, int times)
{
    QString result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

} // namespace

class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(QFileInfo(kTool).isExecutable(), qPrintable(kTool)); }

    // Export, then import into a store that already holds an entry: the
    // imported rows follow it, each exactly as it was.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("throughStandardInput");
        QTest::newRow("jsonl, a file") << "jsonl" << false;
        QTest::newRow("csv, a file") << "csv" << false;
        QTest::newRow("jsonl, standard input") << "jsonl" << true;
        QTest::newRow("csv, standard input") << "csv" << true;
    }

    void roundTrip()
    {
        QFETCH(QString, format);
        QFETCH(bool, throughStandardInput);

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
        int sqlite3Status = -1;
        test::sqlite3Tool(source.storePath(),
                          "INSERT INTO Morvantic (Name, Ref) VALUES (NULL, 'no name');"
                          "INSERT INTO Morvantic (Name, Ref) VALUES ('no description', NULL);"
                          "INSERT INTO Morvantic (Name, Ref) VALUES (NULL, NULL);",
                          &sqlite3Status);
        QCOMPARE(sqlite3Status, 0);

        const Run exported = runTool({"export", "--format", format, "--store", source.storePath()});
        QCOMPARE(exported.exitCode, 0);
        QCOMPARE(exported.err, QString());

        test::Fixture target;
        target.createStore({{"Existing", "kept first"}});
        const QString file = target.dir() + "/catalogue." + format;
        writeBytes(file, exported.out);
        // Without --format, the file's name tells a csv file.
        const Run imported =
            throughStandardInput
                ? runTool({"import", "-", "--format", format, "--store", target.storePath()},
                          exported.out)
                : runTool({"import", file, "--store", target.storePath()});
        QCOMPARE(imported.exitCode, 0);
        QVERIFY2(imported.err.isEmpty(), qPrintable(imported.err));

        std::vector<Fields> expected{{QStringLiteral("Existing"), QStringLiteral("kept first")}};
        for (const Fields& fields : fieldsOf(source.rows()))
            expected.push_back(fields);
        QCOMPARE(fieldsOf(target.rows()), expected);

        // Exported again, the file is the first export with the existing entry
        // in front.
        const bool csv = format == QLatin1String("csv");
        QByteArray expectedExport = exported.out;
        expectedExport.insert(csv ? qsizetype(qstrlen("Name,Ref\r\n")) : 0,
                              csv ? QByteArray("\"Existing\",\"kept first\"\r\n")
                                  : QByteArray("{\"Name\":\"Existing\",\"Ref\":\"kept first\"}\n"));
        QCOMPARE(runTool({"export", "--format", format, "--store", target.storePath()}).out,
                 expectedExport);
    }

    // One transaction: a file with refused rows writes nothing, not even its
    // good rows, and every refused row is named by its line and reason.
    void refusedImportChangesNothing_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("refusals"); // "line: start of the reason"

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
                                    "11: The text is not valid UTF-8",
                                    "12: A quoted field is not closed"};
        QTest::newRow("csv without its header")
            << "csv" << QByteArray("good,row\n")
            << QStringList{"1: The first line must be the header"};
    }

    void refusedImportChangesNothing()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, refusals);

        test::Fixture fixture;
        fixture.createStore({{"Existing", "entry"}});
        const QByteArray before = fileBytes(fixture.storePath());
        const QString path = fixture.dir() + "/import.txt";
        writeBytes(path, file);

        const Run run =
            runTool({"import", path, "--format", format, "--store", fixture.storePath()});
        QCOMPARE(run.exitCode, 1);
        QStringList expected;
        for (const QString& refusal : refusals)
            expected << path + ':' + refusal;
        QStringList listed = run.err.split('\n', Qt::SkipEmptyParts);
        QVERIFY2(listed.size() == expected.size() + 1, qPrintable(run.err));
        for (qsizetype i = 0; i < expected.size(); ++i)
            QVERIFY2(listed[i].startsWith("morvantic-catalogue: " + expected[i]),
                     qPrintable(listed[i]));
        QVERIFY(listed.last().contains("Nothing was imported"));

        QCOMPARE(fileBytes(fixture.storePath()), before);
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

        QCOMPARE(runTool({"import", "-", "--store", fixture.storePath()}, file).exitCode, exitCode);
        QCOMPARE(QFileInfo::exists(fixture.storePath()), exitCode == 0);
        if (exitCode != 0)
            return;
        QCOMPARE(fixture.rows().size(), std::size_t(1));
        QVERIFY(test::sqlite3Tool(fixture.storePath(), ".schema").contains("STRICT"));
    }

    void check_data()
    {
        QTest::addColumn<QString>("sql"); // run on a new file; empty: the program's own store
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("report");

        const QString table = "CREATE TABLE Morvantic (Name TEXT, Ref TEXT);";
        QTest::newRow("good store") << QString() << 0 << QStringList{"2 entries, all well."};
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
        QTest::newRow("no entry table")
            << "CREATE TABLE Other (x);" << 1 << QStringList{"There is no table Morvantic."};
        QTest::newRow("a field missing")
            << "CREATE TABLE Morvantic (Name TEXT);" << 1 << QStringList{"has no field Ref."};
    }

    void check()
    {
        QFETCH(QString, sql);
        QFETCH(int, exitCode);
        QFETCH(QStringList, report);
        test::Fixture fixture;
        int sqlite3Status = 0;
        if (sql.isEmpty())
            fixture.createStore({{"A", "a"}, {"B", "b"}});
        else
            test::sqlite3Tool(fixture.storePath(), sql, &sqlite3Status);
        QCOMPARE(sqlite3Status, 0);
        const QByteArray before = fileBytes(fixture.storePath());

        const Run run = runTool({"check", "--store", fixture.storePath()});
        QCOMPARE(run.exitCode, exitCode);
        const QString out = QString::fromUtf8(run.out);
        for (const QString& line : report)
            QVERIFY2(out.contains(line), qPrintable(out));
        QCOMPARE(fileBytes(fixture.storePath()), before);
    }

    // Files that are no store at all: every command fails, and none creates
    // or changes anything, except import, which creates a missing store.
    void notAStore_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: no file
        QTest::addColumn<QString>("command");
        for (const char* command : {"export", "check", "import"}) {
            QTest::addRow("%s, not a database", command)
                << QByteArray("just some text, not a catalogue\n") << command;
            QTest::addRow("%s, empty file", command) << QByteArray("") << command;
        }
        QTest::addRow("export, no file") << QByteArray() << "export";
        QTest::addRow("check, no file") << QByteArray() << "check";
    }

    void notAStore()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, command);
        test::Fixture fixture;
        if (!content.isNull())
            writeBytes(fixture.storePath(), content);

        QStringList arguments{command, "--store", fixture.storePath()};
        if (command == "import")
            arguments.insert(1, "-");
        const Run run = runTool(arguments, "{\"Name\":\"A\",\"Ref\":\"a\"}\n");
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty() || command == "check");
        QCOMPARE(fileBytes(fixture.storePath()), content);
        QCOMPARE(QFileInfo::exists(fixture.storePath()), !content.isNull());
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output"); // the start of the help
        QTest::newRow("overview") << QStringList{"--help"} << 0
                                  << "Usage: morvantic-catalogue COMMAND";
        QTest::newRow("export help")
            << QStringList{"export", "--help"} << 0 << "Usage: morvantic-catalogue export";
        QTest::newRow("import help")
            << QStringList{"help", "import"} << 0 << "Usage: morvantic-catalogue import";
        QTest::newRow("check help")
            << QStringList{"check", "-h"} << 0 << "Usage: morvantic-catalogue check";
        QTest::newRow("no command") << QStringList{} << 2 << "";
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << "";
        QTest::newRow("unknown format") << QStringList{"export", "--format", "xml"} << 2 << "";
        QTest::newRow("unknown option") << QStringList{"check", "--fast"} << 2 << "";
        QTest::newRow("import without a file") << QStringList{"import"} << 2 << "";
        QTest::newRow("check takes no format")
            << QStringList{"check", "--format", "csv"} << 2 << "";
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        const Run run = runTool(arguments);
        QCOMPARE(run.exitCode, exitCode);
        if (exitCode == 0) {
            QVERIFY(QString::fromUtf8(run.out).startsWith(output));
        } else {
            QVERIFY(run.out.isEmpty());
            QVERIFY(run.err.contains("--help"));
        }
    }
};

QTEST_GUILESS_MAIN(TestCatalogue)
#include "test_catalogue.moc"
