// SPDX-License-Identifier: GPL-3.0-or-later
// Stands in for a screen reader on the accessibility bus: registers for the
// object, window and focus events of every application, takes each one and,
// as a reader does before it speaks, asks the event's source for its name,
// role and state. So an application with accessibility on sends and answers
// what it would for a real assistive technology. Prints "listening" once
// registered; a line (or end of file) on standard input makes it print
// "events N, answers M, refusals R" and exit.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

class EventReader : public QObject {
    Q_OBJECT
  public:
    explicit EventReader(const QDBusConnection& bus) : bus_(bus) {}
    qint64 events = 0;
    qint64 answers = 0;
    qint64 refusals = 0;

  public slots:
    void take(const QDBusMessage& event) {
        ++events;
        const QString source = event.service(), path = event.path();
        ask(QDBusMessage::createMethodCall(source, path,
                                           QStringLiteral("org.freedesktop.DBus.Properties"),
                                           QStringLiteral("Get"))
            << QStringLiteral("org.a11y.atspi.Accessible") << QStringLiteral("Name"));
        for (const char* method : {"GetRole", "GetState"})
            ask(QDBusMessage::createMethodCall(source, path,
                                               QStringLiteral("org.a11y.atspi.Accessible"),
                                               QString::fromLatin1(method)));
    }

  private:
    // Asked without waiting; the answers are counted as they come.
    void ask(const QDBusMessage& question) {
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(question), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher* call) {
                    ++(call->isError() ? refusals : answers);
                    call->deleteLater();
                });
    }
    QDBusConnection bus_;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusInterface launcher(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                            QStringLiteral("org.a11y.Bus"), QDBusConnection::sessionBus());
    const QDBusReply<QString> address = launcher.call(QStringLiteral("GetAddress"));
    if (!address.isValid()) {
        std::fprintf(stderr, "a11y-listener: no accessibility bus: %s\n",
                     qPrintable(address.error().message()));
        return 1;
    }
    QDBusConnection bus = QDBusConnection::connectToBus(address.value(), QStringLiteral("a11y"));
    if (!bus.isConnected()) {
        std::fprintf(stderr, "a11y-listener: cannot connect to %s\n", qPrintable(address.value()));
        return 1;
    }
    EventReader reader(bus);
    for (const char* kind : {"Object", "Window", "Focus"})
        bus.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.") + kind, QString(),
                    &reader, SLOT(take(QDBusMessage)));
    QDBusInterface registry(QStringLiteral("org.a11y.atspi.Registry"),
                            QStringLiteral("/org/a11y/atspi/registry"),
                            QStringLiteral("org.a11y.atspi.Registry"), bus);
    for (const char* event : {"object:", "window:", "focus:"}) {
        const QDBusMessage reply = registry.call(
            QStringLiteral("RegisterEvent"), QString::fromLatin1(event), QStringList(), QString());
        if (reply.type() == QDBusMessage::ErrorMessage) {
            std::fprintf(stderr, "a11y-listener: RegisterEvent %s: %s\n", event,
                         qPrintable(reply.errorMessage()));
            return 1;
        }
    }
    std::printf("listening\n");
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char line[64];
        [[maybe_unused]] const ssize_t n = ::read(STDIN_FILENO, line, sizeof line);
        std::printf("events %lld, answers %lld, refusals %lld\n",
                    static_cast<long long>(reader.events), static_cast<long long>(reader.answers),
                    static_cast<long long>(reader.refusals));
        std::fflush(stdout);
        app.quit();
    });
    return app.exec();
}

#include "a11y_listener.moc"
