// SPDX-License-Identifier: GPL-3.0-or-later
// relay-sim: the relay server with a simulated device behind it.
#include "relay-sim/RelayServer.h"
#include "sim/DeviceEdition.h"
#include "sim/KeyedFaults.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace {

// Runs the relay server as a command line program. main() turns the options into three sets of
// settings: faults for the service, keyed rules for the device, and ids whose unit refuses. It
// then builds the device, the service on top of it and the server on top of that, in this order
// because each keeps a reference to the one before. The server works on its own thread while the
// main thread sleeps until a stop signal. A bad option or memory file ends with code 2 and a
// failure to listen with 1.
constexpr const char* usage =
    "usage: relay-sim [options]\n"
    "\n"
    "A relay server on TCP with a simulated device behind it. Each connection\n"
    "carries one request (rd?, cl?, sz?, st?, dr?). The device answers the posted\n"
    "frames in the order they came, each reply available at once (unless --late)\n"
    "and waiting for the client to fetch it; st? sets bit i once answer i is\n"
    "available, dr? answers 0 for an answer that is not.\n"
    "Prints \"listening on ADDRESS:PORT\" once it is ready; stops on SIGINT or SIGTERM.\n"
    "\n"
    "options:\n"
    "  --address A           IPv4 address to listen on (default 127.0.0.1)\n"
    "  --port N              TCP port (default 0: pick a free one)\n"
    "  --memory FILE         load the device memory from FILE (65536 bytes)\n"
    "  --edition cz|en       the Czech unit (default) or the English one: memory\n"
    "                        contents (unless --memory) and texts\n"
    "  --refuse-login        rd? answers 0x7C00000C\n"
    "  --unregistered        st? and dr? answer 0x7E00000A\n"
    "  --status-never-ready  st? never reports the answers as ready\n"
    "  --silent-id ID        the unit of user id ID never answers: st? never reports\n"
    "                        its answers as ready, dr? has none; may be repeated\n"
    "  --status-after N      st? reports ready from the N-th poll of a session\n"
    "  --delay MS            every answer leaves MS milliseconds late\n"
    "  --late N,M,D          the device's replies to the N-th to the (N+M-1)-th frame\n"
    "                        posted (cl?, counted from 1 since start) become\n"
    "                        available D milliseconds late; a reply due behind a\n"
    "                        late one becomes available right after it\n"
    "  --close-on LIST       close without an answer on these commands (rd,cl,sz,st,dr)\n"
    "  --hold-on LIST        hold the connection open, never answering, on these commands\n"
    "  --count-top-byte N    put N in the top 8 bits of the sz? code\n"
    "  --refuse-after N      stop listening once the N-th dr? has been answered:\n"
    "                        later connections are refused\n"
    "  --unit-per-id         every user id reaches a simulated unit of its own of the\n"
    "                        edition, made at its first frame (memory of --memory)\n"
    "  --refuse-id ID        the unit of user id ID answers every request 'h' (wrong\n"
    "                        password); implies --unit-per-id; may be repeated\n"
    "  --answer-unsent N     N answers more than frames posted, each the device's\n"
    "                        reply to the session's last frame once more (answers\n"
    "                        to frames never sent); sz? and st? count them\n"
    "  --announce-extra N    sz? and st? count N answers more than frames posted;\n"
    "                        dr? gives them without a reply (after --answer-unsent's)\n"
    "  --refuse RULE         the unit answers 'h' to the requests RULE picks and does\n"
    "                        nothing for them; may be repeated\n"
    "  --store-other RULE[,byte=OFFSET:VALUE]\n"
    "                        the unit acknowledges the memory writes RULE picks but\n"
    "                        stores their data changed: every byte inverted, or the\n"
    "                        byte at OFFSET into the data replaced by VALUE; may be\n"
    "                        repeated\n"
    "  --late-to RULE,ms=D   the device's replies to the frames RULE picks become\n"
    "                        available D milliseconds late; may be repeated\n"
    "  --help                show this text\n"
    "\n"
    "A RULE picks requests by what they ask, whatever their order:\n"
    "kind=K,cmd=r|w,at=A[-B],first=N, every field optional. K is a kind number or\n"
    "memory, clock, signal, firmware, credit, imei, password, outputs; A to B the\n"
    "range of the request's address, decimal or 0x hex, each may be a sum\n"
    "(0x800+2560); first=N picks only the first N requests that match.\n";

// Accepts a decimal number that fills the whole text and lies from low to high; value is left
// alone otherwise. A number too big for long is clamped by strtol() to the largest long, which the
// bounds used below then refuse.
bool readInt(const char* text, int low, int high, int& value) {
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || number < low || number > high) return false;
    value = static_cast<int>(number);
    return true;
}

// Prints the message with the usage text on stderr and gives back the exit code, so callers write
// return fail(...).
int fail(const std::string& message) {
    std::fprintf(stderr, "relay-sim: %s\n%s", message.c_str(), usage);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string address = "127.0.0.1";
    int port = 0;
    std::string memoryFile;
    DeviceEdition edition = DeviceEdition::czech;
    RelayFaults faults;
    KeyedFaults keyed;
    bool unitPerId = false;
    // The transparent comparison lets the unit maker look up a string_view without building a
    // string.
    std::set<std::string, std::less<>> refusedIds;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // The next argument, or null after the last one; each option that takes a value must deal
        // with the null.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Steps over the value only if it was accepted, so the loop does not read it as the next
        // option. Options without a value must not call it.
        auto needs = [&](bool ok) {
            if (ok) ++i;
            return ok;
        };
        // Ends at once, so options after --help are not read, while a bad one before it has
        // already failed.
        if (option == "--help") {
            std::fputs(usage, stdout);
            return 0;
        } else if (option == "--refuse-login") {
            faults.refuseLogin = true;
        } else if (option == "--unregistered") {
            faults.unregistered = true;
        } else if (option == "--unit-per-id") {
            unitPerId = true;
        } else if (option == "--refuse-id") {
            if (!needs(value != nullptr)) return fail("--refuse-id needs a user id");
            refusedIds.insert(value);
            // A refusal for one id needs a unit of its own for that id, so the option switches
            // units per id on by itself.
            unitPerId = true;
        } else if (option == "--silent-id") {
            if (!needs(value != nullptr)) return fail("--silent-id needs a user id");
            faults.silentIds.insert(value);
        } else if (option == "--status-never-ready") {
            faults.statusNeverCompletes = true;
        } else if (option == "--address") {
            if (!needs(value != nullptr)) return fail("--address needs a value");
            address = value;
        } else if (option == "--memory") {
            if (!needs(value != nullptr)) return fail("--memory needs a file");
            memoryFile = value;
        } else if (option == "--edition") {
            // A missing value and an unknown name both end as nullopt, so one test covers them.
            const auto named = value ? DeviceEditions::named(value) : std::nullopt;
            if (!needs(named.has_value())) return fail("bad --edition");
            edition = *named;
        } else if (option == "--late") {
            const auto late = value ? LateReplies::parse(value) : std::nullopt;
            if (!needs(late.has_value())) return fail("bad --late");
            faults.late = *late;
        } else if (KeyedFaults::isOption(option)) {
            std::string error;
            // --hangup-after is refused here even though it can reach this branch. error is still
            // empty then, as it is for a missing value, so the message falls back to "bad" and the
            // option name; add() can supply a better one for a value it rejects.
            if (option == "--hangup-after" || !needs(value != nullptr) ||
                !keyed.add(option, value, error))
                return fail(error.empty() ? "bad " + option : error);
        } else if (option == "--port") {
            // The range makes the cast to uint16_t at server.start() lossless.
            if (!needs(value && readInt(value, 0, 65535, port))) return fail("bad --port");
        } else if (option == "--status-after") {
            // Starts at 1 because polls are counted from 1: with 1 the first poll may already
            // report ready.
            if (!needs(value && readInt(value, 1, 1000000, faults.statusPollsUntilReady)))
                return fail("bad --status-after");
        } else if (option == "--delay") {
            // At most one hour, 3600000 ms.
            if (!needs(value && readInt(value, 0, 3600000, faults.delayMs)))
                return fail("bad --delay");
        } else if (option == "--refuse-after") {
            // Starts at 1 since the service compares after counting; 1 stops the listening after
            // the first dr answer.
            if (!needs(value && readInt(value, 1, 1000000, faults.refuseAfterAnswers)))
                return fail("bad --refuse-after");
        } else if (option == "--count-top-byte") {
            int top = 0;
            // Limited to 255 so that the value fits the 8 bits it is shifted into. It goes through
            // an int because readInt() writes one while the fault field is unsigned.
            if (!needs(value && readInt(value, 0, 255, top))) return fail("bad --count-top-byte");
            faults.countTopByte = static_cast<uint32_t>(top);
        } else if (option == "--close-on" || option == "--hold-on") {
            // The list replaces the set of an earlier use of the same option; it does not add to
            // it.
            const auto set = value ? commandSet(value) : std::nullopt;
            if (!needs(set.has_value())) return fail("bad " + option);
            (option == "--close-on" ? faults.closeOn : faults.holdOn) = *set;
        } else if (option == "--answer-unsent") {
            // Zero leaves the count of answers as posted. This adds up with --announce-extra, and
            // the repeated replies come before the empty answers.
            if (!needs(value && readInt(value, 0, 31, faults.answerUnsent)))
                return fail("bad --answer-unsent");
        } else if (option == "--announce-extra") {
            if (!needs(value && readInt(value, 0, 31, faults.announceExtra)))
                return fail("bad --announce-extra");
        } else {
            return fail("unknown option " + option);
        }
    }

    // The lateness rules go to the service, which keeps the times at which replies become
    // available; applyTo() below deals with the device itself.
    faults.lateTo = keyed.lateTo;
    DeviceModel device(DeviceEditions::memory(edition));
    device.setTexts(DeviceEditions::texts(edition));
    keyed.applyTo(device);
    if (!memoryFile.empty()) {
        // Loads into a copy and hands it over whole, so the file takes the place of the edition's
        // memory only after a successful load.
        DeviceMemory memory = device.memory();
        std::string error;
        if (!memory.load(memoryFile, error)) return fail(error);
        device.setMemory(memory);
    }

    // Block the stop signals before the server thread starts, so only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A new thread inherits the signal mask of the one that starts it, so this has to come before
    // server.start().
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    RelayService service(device);
    // The faults and the unit maker are set before the server starts, so the first request already
    // meets them.
    service.setFaults(faults);
    if (unitPerId) {
        // The maker runs on the server thread, inside handle(). It holds device by reference,
        // which works because device is declared before service and outlives it; the ids and rules
        // are copies.
        service.setUnitPerUserId([&device, edition, refusedIds, keyed](std::string_view userId) {
            // The shared device answers no frames in this mode, so its memory stays as loaded and
            // every unit starts from the same contents, including those of --memory.
            auto unit = std::make_unique<DeviceModel>(device.memory());
            unit->setTexts(DeviceEditions::texts(edition));
            keyed.applyTo(*unit);
            unit->setRefusing(refusedIds.count(userId) > 0);
            return unit;
        });
    }
    RelayServer server(service);
    std::string error;
    if (!server.start(address, static_cast<uint16_t>(port), error)) {
        std::fprintf(stderr, "relay-sim: %s\n", error.c_str());
        return 1;
    }
    // Uses server.port() rather than port, which is still 0 when the system picked the number.
    std::printf("listening on %s:%u\n", address.c_str(), static_cast<unsigned>(server.port()));
    // Output to a pipe is held in a buffer, so without the flush a program waiting for this line
    // would not get it while the server runs.
    std::fflush(stdout);

    int signal = 0;
    // Blocks until SIGINT or SIGTERM is pending and takes it, so no signal handler runs and
    // shutdown is ordinary code.
    sigwait(&stopSignals, &signal);
    // Joins the server thread while service and device still exist.
    server.stop();
    return 0;
}
