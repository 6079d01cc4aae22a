// SPDX-License-Identifier: GPL-3.0-or-later
// The command line on a registry of a PostgreSQL server: the throwaway
// cluster of the registry tests' fixture, a database of this case's own.
#include "CliRig.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The cluster's socket folder, as the fixture's start recorded it.
QString clusterFolder() {
    // With the variable unset the file name is empty, the open fails and the empty result makes
    // SetUp stop with its hint about the cluster script.
    QFile state(qEnvironmentVariable("VELA_TEST_PG_STATE"));
    if (!state.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(state.readAll()).trimmed();
}

// Runs a statement on the cluster's maintenance database; its error, empty when it ran.
QString onServer(const QString& host, const QString& statement) {
    // Every call uses the same connection name, which works because the call removes the
    // connection again before it returns.
    const QString name = QStringLiteral("cli-test-server");
    QString error;
    {
        // The handle and the query live in this inner block so that both are gone before
        // removeDatabase below. Qt warns about a connection still in use when a handle outlives
        // it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        // A database cannot be dropped from a connection to itself, and before CREATE DATABASE the
        // case's own does not exist yet, so both statements run from this one.
        db.setDatabaseName(QStringLiteral("postgres"));
        db.setUserName(QStringLiteral("velaconf"));
        // The PostgreSQL client library takes a host that begins with a slash as the folder of a
        // Unix socket, not as a network name.
        db.setHostName(host);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery query(db);
            if (!query.exec(statement)) error = query.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

// Gives each test a database of its own on the shared cluster and a temporary folder for local
// files. SetUp creates the database and builds the URL, run() passes that URL to the command line,
// and TearDown drops the database again.
class RegistryCliPostgres : public ::testing::Test {
  protected:
    void SetUp() override {
        host_ = clusterFolder();
        ASSERT_FALSE(host_.isEmpty()) << "no PostgreSQL cluster: scripts/pg-cluster.sh";
        // The process id keeps test processes that share the cluster apart: process 4711 works in
        // cli_4711. Letters, digits and an underscore need no quoting in the statements.
        database_ = QStringLiteral("cli_%1").arg(QCoreApplication::applicationPid());
        ASSERT_EQ(onServer(host_, QStringLiteral("CREATE DATABASE ") + database_), QString());
        // The socket folder contains slashes, so it goes into the host parameter and the place for
        // a host before the path stays empty.
        url_ = QStringLiteral("postgresql://velaconf@/%1?host=%2").arg(database_, host_);
    }
    void TearDown() override {
        // GoogleTest calls TearDown even when SetUp failed. An empty name means SetUp stopped
        // before choosing one, so there is nothing to drop. IF EXISTS covers a failed CREATE, and
        // FORCE ends sessions still connected, which would otherwise block the drop.
        if (!database_.isEmpty())
            onServer(host_,
                     QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database_));
    }
    CliOutput run(const QStringList& arguments) const {
        return runCliWith(
            QStringList{QStringLiteral("--registry"), url_} + arguments, {},
            {QStringLiteral("XDG_DATA_HOME=") + folder_.filePath(QStringLiteral("data"))});
    }

    QTemporaryDir folder_;
    QString host_;
    QString database_;
    QString url_;
};

} // namespace

// A unit's backup and write land on the server, who-has and journal read
// them back, and two processes adding units at once lose none.
TEST_F(RegistryCliPostgres, RunsAreRecordedOnTheServer) {
    SimUnit unit(folder_.path(), QStringLiteral("tty"));
    ASSERT_TRUE(unit.start());
    const QStringList route{QStringLiteral("--port"), unit.link(), QStringLiteral("--quick-waits")};
    // The IMEI comes from the simulated unit itself, so the record added next matches what later
    // runs read from it.
    const CliOutput info = run(route + QStringList{QStringLiteral("info"), QStringLiteral("-t"),
                                                   QStringLiteral("-f"), QStringLiteral("imei")});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    ASSERT_EQ(run({QStringLiteral("units"), QStringLiteral("add"), QStringLiteral("Chata"),
                   QStringLiteral("--imei"), info.out.trimmed()})
                  .exitCode,
              0);
    // The number is written before the backup is taken, because who-has answers from a unit's
    // latest backup.
    for (const QStringList& step :
         {QStringList{QStringLiteral("numbers"), QStringLiteral("set"), QStringLiteral("9"),
                      QStringLiteral("+420603555111"), QStringLiteral("--flags"),
                      QStringLiteral("out2")},
          QStringList{QStringLiteral("backup"), folder_.filePath(QStringLiteral("a.cfg"))}}) {
        const CliOutput output = run(route + step);
        ASSERT_EQ(output.exitCode, 0) << output.err.toStdString();
        // The exit code alone proves little: a run that could not reach its registry still exits 0
        // and only says so on standard error.
        EXPECT_TRUE(output.err.isEmpty()) << output.err.toStdString();
    }
    const CliOutput holders =
        run({QStringLiteral("who-has"), QStringLiteral("603555111"), QStringLiteral("-t"),
             QStringLiteral("-f"), QStringLiteral("unit,slot,flags")});
    EXPECT_EQ(holders.exitCode, 0) << holders.err.toStdString();
    EXPECT_EQ(holders.out, QStringLiteral("Chata:9:out2\n"));
    const CliOutput journal =
        run({QStringLiteral("journal"), QStringLiteral("-t"), QStringLiteral("-f"),
             QStringLiteral("unit,blocks,result,verified")});
    // The text is compared whole, so the write is the sole entry; the backup leaves none in the
    // journal.
    EXPECT_EQ(journal.out, QStringLiteral("Chata:numbers:verified:yes\n"));

    constexpr int each = 100;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    QProcess processes[2];
    for (int p = 0; p < 2; ++p) {
        QString list;
        // The ids of the two lists never coincide: process 1 with i = 7 writes "ID-1-7  unit 1 7".
        // A row that is missing at the end was therefore lost, not merged with a twin.
        for (int i = 0; i < each; ++i)
            list += QStringLiteral("ID-%1-%2  unit %1 %2\n").arg(p).arg(i);
        const QString path = folder_.filePath(QStringLiteral("units-%1.txt").arg(p));
        ASSERT_TRUE(writeAll(path, list.toUtf8()));
        processes[p].setProcessEnvironment(environment);
        // Started directly because run() returns only with a finished run's output. Both processes
        // are under way before the loop below waits for the first.
        processes[p].start(QStringLiteral(VELACONF_CLI_PATH),
                           {QStringLiteral("--registry"), url_, QStringLiteral("units"),
                            QStringLiteral("import"), path});
    }
    for (QProcess& process : processes) {
        ASSERT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }
    const CliOutput listed =
        run({QStringLiteral("units"), QStringLiteral("list"), QStringLiteral("--json")});
    // Two lists of 100 units plus Chata from above make 201.
    EXPECT_EQ(QJsonDocument::fromJson(listed.out.toUtf8())
                  .object()
                  .value(QLatin1String("units"))
                  .toArray()
                  .size(),
              2 * each + 1);
}
