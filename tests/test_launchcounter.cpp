/*
 * Checks countLaunch and countText. countLaunch reads the first field of a counter file and
 * returns it increased by one as text. It then writes that text back as one quoted field followed
 * by CR LF. countText formats a double the way those counts are written. Each case builds a new
 * test::Fixture folder and puts plain bytes, a directory or a link at the counter path. It then
 * compares the returned text, the file's bytes and what the folder lists. Unwritable keeps a file
 * unwritable for the life of one test and restores it when it goes out of scope.
 */
#include "mainwindow/launchcounter.h"
#include "testsupport.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace morvantic;
using test::fileBytes;
using test::writeBytes;

namespace {

// Makes a file unwritable for the running user, root included: read-only
// permissions, and for root (who ignores them) the immutable attribute.
class Unwritable
{
public:
    // QFile::encodeName gives the path in the local 8-bit encoding that the POSIX calls in the
    // constructor, destructor and holds() take.
    explicit Unwritable(const QString& path) : m_path(QFile::encodeName(path))
    {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        // If the permissions alone already deny writing, the immutable attribute is not needed and
        // m_immutable stays false.
        if (::access(m_path.constData(), W_OK) != 0)
            return;
        // The attribute is read and set with ioctls on a descriptor, and a read-only open is
        // enough for them; setting it can fail, for example where the file system lacks the
        // attribute, and holds() then reports that the file is still writable.
        const int fd = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            // The flags already set are kept and only the immutable bit is added.
            flags |= FS_IMMUTABLE_FL;
            // This is recorded so that the destructor clears only a bit that this object set.
            m_immutable = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0)
            ::close(fd);
    }
    // Undoes the constructor in reverse order: the immutable bit is cleared first, because the
    // mode of an immutable file cannot be changed, and then mode 0644 gives the owner write access
    // again.
    ~Unwritable()
    {
        const int fd = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        if (fd >= 0 && m_immutable && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            ::close(fd);
        ::chmod(m_path.constData(), 0644);
    }
    // A copy would run a second destructor on the same file, so copying is deleted.
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;

    // True when the running user cannot write the file, by either means; the test skips when it is
    // false.
    bool holds() const { return ::access(m_path.constData(), W_OK) != 0; }

private:
    QByteArray m_path;
    // Set only when the constructor added the immutable bit itself.
    bool m_immutable = false;
};

} // namespace

class TestLaunchCounter : public QObject
{
    Q_OBJECT

private slots:
    // The count that a file's bytes give, and that the file holds afterwards as
    // one quoted field and CR LF. A null `before` means no file at all.
    void counts_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("count");

        QTest::newRow("no file") << QByteArray() << "1";
        QTest::newRow("empty file") << QByteArray("") << "1";
        // 41 plus one gives 42, and the result is written back quoted.
        QTest::newRow("quoted") << QByteArray("\"41\"\r\n") << "42";
        QTest::newRow("unquoted") << QByteArray("41\r\n") << "42";
        // A field that is not a number is returned and written back unchanged.
        QTest::newRow("not a number") << QByteArray("\"abc\"\r\n") << "abc";
        QTest::newRow("number then letters") << QByteArray("\"12abc\"\r\n") << "12abc";
        QTest::newRow("leading blanks") << QByteArray(" \t \"7\"\r\n") << "8";
        // An unquoted field ends at a comma, CR or LF, and whatever follows is lost because the
        // file is rewritten as that one field.
        QTest::newRow("ended by a comma") << QByteArray("41,99\r\n") << "42";
        QTest::newRow("CR alone") << QByteArray("41\r99\r") << "42";
        QTest::newRow("LF alone") << QByteArray("41\n99\n") << "42";
        QTest::newRow("no line end") << QByteArray("41") << "42";
        // The first line is empty, so the field counts as zero and gives 1; the 41 on the next
        // line is never read.
        QTest::newRow("only a line end") << QByteArray("\r\n41\r\n") << "1";
        QTest::newRow("empty quotes") << QByteArray("\"\"\r\n") << "1";
        QTest::newRow("no closing quote") << QByteArray("\"41") << "42";
        // Inside quotes a comma or line end belongs to the field, which is then not a number and
        // is kept as it stands.
        QTest::newRow("comma inside quotes") << QByteArray("\"4,1\"\r\n") << "4,1";
        QTest::newRow("line end inside quotes") << QByteArray("\"4\r\n1\"") << "4\r\n1";
        QTest::newRow("negative") << QByteArray("\"-5\"\r\n") << "-4";
        QTest::newRow("minus one") << QByteArray("\"-1\"\r\n") << "0";
        QTest::newRow("plus sign") << QByteArray("\"+5\"\r\n") << "6";
        // Fractions count too: 0.25 + 1 = 1.25.
        QTest::newRow("fraction") << QByteArray("\"0.25\"\r\n") << "1.25";
        // 4.1e1 is 41, so the result is 42 and is written in plain digits.
        QTest::newRow("exponent") << QByteArray("\"4.1e1\"\r\n") << "42";
        QTest::newRow("blanks inside quotes") << QByteArray("\" 41 \"\r\n") << "42";
        QTest::newRow("largest plain") << QByteArray("\"999999999999999\"") << "1000000000000000";
        // Whole results up to 2^53 − 1 keep every digit: 9007199254740990 + 1 = 9007199254740991.
        QTest::newRow("last exact") << QByteArray("\"9007199254740990\"") << "9007199254740991";
        // 1e308 + 1 rounds back to 1e308 in a double, and a value that large is written in
        // exponent form, as in countText's 1e20 row.
        QTest::newRow("1e308") << QByteArray("\"1e308\"\r\n") << "1E+308";
        // 1e400 is beyond the range of a double, so the field is kept as text, like inf, nan and
        // the hexadecimal form below.
        QTest::newRow("beyond double") << QByteArray("\"1e400\"\r\n") << "1e400";
        QTest::newRow("inf") << QByteArray("\"inf\"\r\n") << "inf";
        QTest::newRow("nan") << QByteArray("\"nan\"\r\n") << "nan";
        QTest::newRow("hexadecimal") << QByteArray("\"0x10\"\r\n") << "0x10";
        // The length is given explicitly because the field holds a zero byte; the expected count
        // maps each byte to one Latin-1 character.
        QTest::newRow("binary bytes") << QByteArray("\"\xff\x00\x80\x01\"\r\n", 8)
                                      << QString::fromLatin1("\xff\x00\x80\x01", 4);
    }

    void counts()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, count);
        test::Fixture fixture;
        const QString path = fixture.counterPath();
        // A null array, unlike an empty one, leaves no file at the path.
        if (!before.isNull())
            writeBytes(path, before);

        QCOMPARE(countLaunch(path), count);
        // toLatin1 turns each character back into one byte, which lets the binary-bytes row
        // compare the file byte for byte.
        QCOMPARE(fileBytes(path), '"' + count.toLatin1() + "\"\r\n");
        // The replacement leaves nothing else behind.
        QCOMPARE(
            QDir(fixture.dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{QFileInfo(path).fileName()});
    }

    void countsOnEveryLaunch()
    {
        test::Fixture fixture;
        // The first call finds no file and returns 1, and each later call reads the previous
        // write, giving 1, 2 and 3.
        for (int launch = 1; launch <= 3; ++launch)
            QCOMPARE(countLaunch(fixture.counterPath()), QString::number(launch));
        QCOMPARE(fileBytes(fixture.counterPath()), QByteArray("\"3\"\r\n"));
    }

    // A file that cannot be written keeps its old count; the increased count is
    // still returned for the label.
    void unwritableFileKeepsItsCount()
    {
        test::Fixture fixture;
        const QString path = fixture.counterPath();
        writeBytes(path, "\"41\"\r\n");
        const Unwritable unwritable(path);
        if (!unwritable.holds())
            QSKIP("This file system lets the running user write any file");

        // Both calls read 41 and return 42: the first write failed, so the second call still sees
        // the old count.
        QCOMPARE(countLaunch(path), QStringLiteral("42"));
        QCOMPARE(countLaunch(path), QStringLiteral("42"));
        QCOMPARE(fileBytes(path), QByteArray("\"41\"\r\n"));
    }

    void directoryAtThePath()
    {
        test::Fixture fixture;
        const QString path = fixture.counterPath();
        // A directory stands where the counter file would be.
        QVERIFY(QDir().mkdir(path));

        // The directory counts as no file, giving 1, and it is neither replaced nor filled.
        QCOMPARE(countLaunch(path), QStringLiteral("1"));
        QVERIFY(QFileInfo(path).isDir());
        QVERIFY(QDir(path).isEmpty());
    }

    // Only the start of a huge first line is read, for the count; the file is
    // not written back cut short.
    void aFirstFieldPastTheLimitIsLeftAlone()
    {
        test::Fixture fixture;
        const QString path = fixture.counterPath();
        // 200000 digits with no line end or quote.
        const QByteArray huge(200000, '1');
        writeBytes(path, huge);
        // The returned text is exactly the first kCounterReadLimit bytes.
        QCOMPARE(countLaunch(path), QString(int(kCounterReadLimit), QLatin1Char('1')));
        QVERIFY(fileBytes(path) == huge);
    }

    // A link at the counter's path is never written through: the file it
    // points to keeps its bytes, and the link stays a link.
    void aLinkIsNeverWrittenThrough()
    {
        test::Fixture fixture;
        QTemporaryDir elsewhere;
        // The target lies outside the fixture folder, so any write through the link would show up
        // as a change to this file.
        const QString target = elsewhere.path() + QLatin1String("/passwd");
        const QByteArray bytes = "root:x:0:0:root:/root:/bin/bash\n";
        writeBytes(target, bytes);
        const QString path = fixture.counterPath();
        QVERIFY(QFile::link(target, path));

        // The count is read through the link, and the target's line is not a number, so it comes
        // back as text.
        QCOMPARE(countLaunch(path), QStringLiteral("root:x:0:0:root:/root:/bin/bash"));
        QCOMPARE(fileBytes(target), bytes);
        QCOMPARE(QFileInfo(path).symLinkTarget(), target);
        // QDir::System also lists broken links and special files, so no leftover file of any kind
        // can hide from this check.
        QCOMPARE(
            QDir(fixture.dir())
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QFileInfo(path).fileName()});
    }

    // A counter that the user may write, in a folder that lets no one but its
    // owner replace it (a shared folder with the sticky bit, /tmp-like):
    // written over in place. Needs root to set the scene up for nobody.
    void aStickyFolderOfAnotherUsersFile()
    {
        if (::geteuid() != 0)
            QSKIP("Needs root to make a file of another user's");
        test::Fixture fixture;
        const QString folder = fixture.dir() + QLatin1String("/shared");
        QVERIFY(QDir().mkdir(folder));
        // 01777 is the sticky bit plus read, write and search access for everyone.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 01777) == 0);
        // The fixture folder must be searchable by the other user to reach the shared folder.
        QVERIFY(::chmod(QFile::encodeName(fixture.dir()).constData(), 0755) == 0);
        const QString path = folder + QLatin1String("/Morvantic.dll");
        writeBytes(path, "\"41\"\r\n");
        // Mode 0666 lets the other user write the file, although it is owned by root.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0666) == 0);

        // Only the child gives up root; the parent keeps it to wait and check the results.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // The group is set before the user, because once root is given up the group can no
            // longer be changed; exit code 2 marks a failed switch, 1 a wrong count.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(2);
            ::_exit(countLaunch(path) == QLatin1String("42") ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(fileBytes(path), QByteArray("\"42\"\r\n"));
        // The folder holds only the counter, so no temporary file was left beside it.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                        QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Morvantic.dll")});
    }

    void countText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0";
        // Negative zero is written without a sign.
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("whole") << 42.0 << "42";
        QTest::newRow("negative") << -7.0 << "-7";
        // 0.1 is written in its shortest form, not with all the digits of the double.
        QTest::newRow("tenth") << 0.1 << "0.1";
        // 2^53 is still written in full digits.
        QTest::newRow("2^53") << 9007199254740992.0 << "9007199254740992";
        // Large and tiny values use exponent form with a sign and at least two exponent digits, as
        // in 1E+20 and 1E-07.
        QTest::newRow("1e20") << 1e20 << "1E+20";
        QTest::newRow("tiny") << 1e-7 << "1E-07";
    }

    void countText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(morvantic::countText(value), text);
    }
};

// The counter needs no widgets, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestLaunchCounter)
#include "test_launchcounter.moc"
