#include "platform/CurrentUser.h"
#include "platform/tsql/SqlTokenizer.h"
#include "platform/SqlTrace.h"
#include "platform/postgres/ServerAddress.h"
#include "tests/support/TestSession.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

int mode(const QString &path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// A umask of the test's own while it lives.
class Umask
{
public:
    explicit Umask(mode_t mask) : m_previous(::umask(mask)) {}
    ~Umask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

} // namespace

// A literal compared to a Password column is hidden; everything else stays as built.
TEST(TraceSecrets, APasswordComparedInAStatementIsShownAsAnEllipsis)
{
    const struct
    {
        const char *built;
        const char *traced;
    } cases[] = {
        {"Select EmployeeId, Password from password..tbpasswordmain where Employeeid = '2001' and Password = "
         "'Xq''z'",
         "Select EmployeeId, Password from password..tbpasswordmain where Employeeid = '2001' and Password = "
         "'…'"},
        {"Select 1 From Password..tbPasswordMain Where PASSWORD='abc'",
         "Select 1 From Password..tbPasswordMain Where PASSWORD='…'"},
        {"Select 1 From T p Where p.[Password] = 'a' Or 'b' = Password",
         "Select 1 From T p Where p.[Password] = '…' Or '…' = Password"},
        {"Update Password..tbPasswordMain Set Password = 'new', LastName = 'SANTOS' Where EmployeeID = "
         "'2001'",
         "Update Password..tbPasswordMain Set Password = '…', LastName = 'SANTOS' Where EmployeeID = '2001'"},
        // Nothing else is a password: names, other columns, the words inside a literal.
        {"Select Top 1 LastName + ', ' + FirstName From Password..tbPasswordMain Where EmployeeID = '2001'",
         nullptr},
        {"Insert INVENTORY..tbInvWithdrawRequest (Remarks) Values ('Password = ''x''')", nullptr},
        {"Select * From T Where Passwords = 'a' Or Password Is Null", nullptr},
        {"Select 1 From T Where Password <> 'a' Or Password Like 'b' Or 'c' >= Password",
         "Select 1 From T Where Password <> '…' Or Password Like '…' Or '…' >= Password"},
        // A literal left open runs to the end of the statement, and is hidden to the end.
        {"Select EmployeeId from password..tbpasswordmain where Password = 'never closed",
         "Select EmployeeId from password..tbpasswordmain where Password = '…'"},
    };
    for (const auto &[built, traced] : cases)
        EXPECT_EQ(SqlTrace::traced(S(built)), traced ? S(traced) : S(built)) << built;
}

// The trace file is its owner's alone when the client makes it; one the administrator made keeps
// what it was given.
TEST(TraceSecrets, TheTraceFileIsMadeForItsOwnerAlone)
{
    QTemporaryDir dir;
    const Umask umask(022);
    const QString made = dir.filePath(S("made.trace"));
    const QString given = dir.filePath(S("given.trace"));
    QFile existing(given);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    ASSERT_TRUE(QFile::setPermissions(given, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));

    for (const QString &path : {made, given}) {
        qputenv("INVENTORY_REQUEST_SQL_TRACE", QFile::encodeName(path));
        SqlTrace::record(S("Select 1 From password..tbpasswordmain Where Password = 'secret'"));
    }
    qunsetenv("INVENTORY_REQUEST_SQL_TRACE");

    EXPECT_EQ(mode(made), 0600);
    EXPECT_EQ(mode(given), 0640);
    QFile file(made);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              S("Select 1 From password..tbpasswordmain Where Password = '…'\n"));
}

// What the settings keep of a Server box: the address without its password, in the form typed.
TEST(TraceSecrets, AServerAddressIsKeptWithoutItsPassword)
{
    const struct
    {
        const char *typed;
        const char *kept;
    } cases[] = {
        {"host=db.hospital.example dbname=inventory", "host=db.hospital.example dbname=inventory"},
        {"host=db password=secret dbname=inventory", "host=db dbname=inventory"},
        {"password = 'a b\\' c' host=db", " host=db"},
        {"host=db password=se\\ cret", "host=db"},
        {"host=db passwordx=1 password=", "host=db passwordx=1"},
        {"host=db password='never closed dbname=x", "host=db"},
        {"postgresql://ward4:secret@db.hospital.example:5432/inventory?sslmode=verify-full",
         "postgresql://ward4@db.hospital.example:5432/inventory?sslmode=verify-full"},
        {"postgres://ward4@db/inventory?password=x&sslmode=require",
         "postgres://ward4@db/inventory?sslmode=require"},
        {"postgresql://db/inventory?pass%77ord=x", "postgresql://db/inventory"},
        {"postgresql://:secret@db", "postgresql://@db"},
    };
    for (const auto &[typed, kept] : cases)
        EXPECT_EQ(ServerAddress::withoutPassword(S(typed)), S(kept)) << typed;
}

// A folder the administrator names keeps its permissions; the databases the client builds in it
// are the owner's alone unless the folder's group shares it, and their log files follow them.
TEST(DataFolderSecrets, DatabasesBuiltInANamedFolderAreSharedOnlyWithAGroupThatSharesTheFolder)
{
    SKIP_ON_SERVER();
    const Umask umask(022);
    const struct
    {
        int folder;
        int files;
    } cases[] = {{0755, 0600}, {0770, 0660}, {02750, 0660}};
    for (const auto &[folderMode, fileMode] : cases) {
        SCOPED_TRACE(QString::number(folderMode, 8).toStdString());
        QTemporaryDir dir;
        const QString folder = dir.filePath(S("shared"));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);

        DataFolder::prepare(folder, DataFolder::Access::AsGiven);
        {
            // The write-ahead log and the shared-memory file come with the first write.
            std::unique_ptr<Connection> connection = Connection::open(folder);
            connection->Execute(
                S("Update INVENTORY..tbInvLocation Set Location = Location Where LocationID = '94'"));
            connection->Execute(S("Select count(*) From Password..tbPasswordMain"));
            EXPECT_EQ(mode(folder), folderMode);
            for (const char *file : {"INVENTORY.sqlite", "Password.sqlite"})
                for (const char *suffix : {"", "-wal", "-shm"}) {
                    const QString path = QDir(folder).filePath(S(file) + S(suffix));
                    EXPECT_EQ(mode(path), fileMode) << path.toStdString();
                }
        }
    }
}

// A second statement in one text, outside every literal, quoted name and comment, is found.
TEST(StatementGate, OneStatementIsTold)
{
    const struct
    {
        const char *sql;
        bool one;
    } cases[] = {
        {"Select 1", true},
        {"Select 1;", true},
        {"Select 1 ; ; -- done\n", true},
        {"Select 'a;b', [x;y], \"p;q\" From T -- ; Delete T", true},
        {"Select 1 /* ; Delete T */", true},
        {"Select 'it''s'; Delete T", false},
        {"Select 1; /* */ Delete T", false},
        {"Select '\\'; Delete T", false}, // a backslash is a character, as on SQL Server
    };
    for (const auto &[sql, one] : cases)
        EXPECT_EQ(holdsOneStatement(S(sql)), one) << sql;
}

// Both databases refuse a text that holds a second statement, and run neither.
TEST(StatementGate, ATextWithASecondStatementIsRefusedAndNothingRuns)
{
    TestDatabase db;
    const QVariant before = db.rawValue(S("Select count(*) From tbInvLocation"));
    try {
        db.connection()->Execute(S("Select count(*) From INVENTORY..tbInvLocation; Delete "
                                   "INVENTORY..tbInvLocation Where LocationID = '19'"));
        ADD_FAILURE() << "the text ran";
    } catch (const Error &error) {
        EXPECT_EQ(error.Description(), OneStatementOnlyMessage());
    }
    EXPECT_EQ(db.rawValue(S("Select count(*) From tbInvLocation")), before);
}
