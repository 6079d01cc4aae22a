// SPDX-License-Identifier: GPL-3.0-or-later
#include "RelayRequest.h"

#include "net/RequestFormat.h"

#include <charconv>

namespace {

// Turns the text of one HTTP GET into a RelayRequest without copying: parse() cuts out the command
// between "/app/" and '?', then looks up sid, crc and rnd by name and the c or r parameter by its
// shape. A text with no known command or no sid gives no request, whereas a wrong check value is
// merely noted in checkValid. The helpers work on views into the caller's text, and numbers must
// fill their whole field, so "12x" and "" are refused.
bool readNumber(std::string_view text, int& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// The value of "name=" among the '&'-separated fields of query.
std::optional<std::string_view> field(std::string_view query, std::string_view name) {
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view item = query.substr(0, amp);
        if (item.size() > name.size() && item.substr(0, name.size()) == name &&
            item[name.size()] == '=')
            return item.substr(name.size() + 1);
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

// Takes the first field that is 'c' or 'r', a number and '='. "c12=AB" gives parameter 'c', index
// 12 and value "AB". "crc=5" also begins with 'c', but "rc" is not a number, so the search goes
// on.
void readParameter(std::string_view query, RelayRequest& request) {
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view item = query.substr(0, amp);
        const std::size_t equals = item.find('=');
        if (!item.empty() && (item[0] == 'c' || item[0] == 'r') &&
            equals != std::string_view::npos &&
            readNumber(item.substr(1, equals - 1), request.index)) {
            request.parameter = item[0];
            request.value = item.substr(equals + 1);
            return;
        }
        if (amp == std::string_view::npos) return;
        query.remove_prefix(amp + 1);
    }
}

} // namespace

std::optional<RelayRequest> RelayRequest::parse(std::string_view text) {
    if (text.substr(0, 4) != "GET ") return std::nullopt;
    const std::size_t app = text.find("/app/");
    if (app == std::string_view::npos) return std::nullopt;
    std::string_view rest = text.substr(app + 5);
    const std::size_t lineEnd = rest.find("\r\n");
    // Without a line end lineEnd is npos, and substr then keeps the whole rest.
    rest = rest.substr(0, lineEnd);
    const std::size_t mark = rest.find('?');
    if (mark == std::string_view::npos) return std::nullopt;
    const auto command = commandNamed(rest.substr(0, mark));
    if (!command) return std::nullopt;

    RelayRequest request;
    request.command = *command;
    const std::string_view query = rest.substr(mark + 1);
    const auto sid = field(query, "sid");
    if (!sid) return std::nullopt;
    request.sid = *sid;
    int crc = -1, rnd = -1;
    const auto crcText = field(query, "crc");
    const auto rndText = field(query, "rnd");
    // The range test comes before the cast, so rnd fits uint16_t unchanged when its check value is
    // worked out.
    request.checkValid = crcText && rndText && readNumber(*crcText, crc) &&
                         readNumber(*rndText, rnd) && rnd >= 32768 && rnd <= 33767 &&
                         crc == RequestFormat::checkValue(static_cast<uint16_t>(rnd));
    readParameter(query, request);
    return request;
}
