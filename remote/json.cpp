#include "remote/json.h"

#include "remote/utf8.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace brv::remote {

const Json* Json::find(std::string_view name) const {
    if (!isObject()) return nullptr;
    for (const auto& [key, value] : asObject())
        if (key == name) return &value;
    return nullptr;
}

namespace {

// Bytes that are not UTF-8 come out as U+FFFD: the text stays valid JSON
// whatever it quotes.
void dumpString(const std::string& text, std::string& out) {
    const std::string s = toValidUtf8(text);
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

void dumpValue(const Json& v, std::string& out) {
    if (v.isNull()) {
        out += "null";
    } else if (v.isBool()) {
        out += v.asBool() ? "true" : "false";
    } else if (v.isNumber()) {
        const double n = v.asNumber();
        if (!std::isfinite(n)) {
            out += "null";
        } else if (n == std::trunc(n) && std::fabs(n) < 9.007199254740992e15) {
            out += std::to_string(static_cast<long long>(n));
        } else {
            // The shortest text that reads back as the same number, with a
            // point whatever the locale.
            char buf[32];
            const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
            out.append(buf, ec == std::errc() ? end : buf);
        }
    } else if (v.isString()) {
        dumpString(v.asString(), out);
    } else if (v.isArray()) {
        out += '[';
        bool first = true;
        for (const Json& e : v.asArray()) {
            if (!first) out += ',';
            first = false;
            dumpValue(e, out);
        }
        out += ']';
    } else {
        out += '{';
        bool first = true;
        for (const auto& [key, value] : v.asObject()) {
            if (!first) out += ',';
            first = false;
            dumpString(key, out);
            out += ':';
            dumpValue(value, out);
        }
        out += '}';
    }
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::optional<Json> document(std::string* error) {
        std::optional<Json> v = value(0);
        if (v) {
            skipSpace();
            if (pos_ != text_.size()) {
                v.reset();
                fail("unexpected text after the value");
            }
        }
        if (!v && error) *error = error_ + " at offset " + std::to_string(pos_);
        return v;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    std::string error_;

    std::nullopt_t fail(const char* what) {
        if (error_.empty()) error_ = what;
        return std::nullopt;
    }
    void skipSpace() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }
    bool take(char c) {
        skipSpace();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    std::optional<Json> value(int depth) {
        if (depth > kMaxJsonDepth) return fail("nesting too deep");
        skipSpace();
        if (pos_ >= text_.size()) return fail("unexpected end of text");
        const char c = text_[pos_];
        if (c == '{') return object(depth);
        if (c == '[') return array(depth);
        if (c == '"') {
            std::optional<std::string> s = string();
            if (!s) return std::nullopt;
            return Json(std::move(*s));
        }
        if (literal("true")) return Json(true);
        if (literal("false")) return Json(false);
        if (literal("null")) return Json();
        return number();
    }

    std::optional<Json> object(int depth) {
        ++pos_; // '{'
        Json::Object members;
        if (take('}')) return Json(std::move(members));
        do {
            skipSpace();
            if (pos_ >= text_.size() || text_[pos_] != '"') return fail("expected a member name");
            std::optional<std::string> key = string();
            if (!key) return std::nullopt;
            if (!take(':')) return fail("expected ':'");
            std::optional<Json> v = value(depth + 1);
            if (!v) return std::nullopt;
            members.emplace_back(std::move(*key), std::move(*v));
        } while (take(','));
        if (!take('}')) return fail("expected ',' or '}'");
        return Json(std::move(members));
    }

    std::optional<Json> array(int depth) {
        ++pos_; // '['
        Json::Array items;
        if (take(']')) return Json(std::move(items));
        do {
            std::optional<Json> v = value(depth + 1);
            if (!v) return std::nullopt;
            items.push_back(std::move(*v));
        } while (take(','));
        if (!take(']')) return fail("expected ',' or ']'");
        return Json(std::move(items));
    }

    std::optional<unsigned> hex4() {
        if (text_.size() - pos_ < 4) return std::nullopt;
        unsigned v = 0;
        const auto [end, ec] = std::from_chars(text_.data() + pos_, text_.data() + pos_ + 4, v, 16);
        if (ec != std::errc() || end != text_.data() + pos_ + 4) return std::nullopt;
        pos_ += 4;
        return v;
    }

    static void appendUtf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    std::optional<std::string> string() {
        ++pos_; // '"'
        std::string out;
        while (pos_ < text_.size()) {
            const unsigned char c = static_cast<unsigned char>(text_[pos_++]);
            if (c == '"') return out;
            if (c < 0x20) return fail("control character in a string");
            if (c >= 0x80) {
                const std::size_t n = utf8SequenceLength(text_.substr(pos_ - 1));
                if (n == 0) return fail("text that is not UTF-8");
                out += text_.substr(pos_ - 1, n);
                pos_ += n - 1;
                continue;
            }
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (pos_ >= text_.size()) break;
            const char e = text_[pos_++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                std::optional<unsigned> cp = hex4();
                if (!cp) return fail("bad \\u escape");
                if (*cp >= 0xD800 && *cp < 0xDC00) {
                    // A high surrogate must be followed by its low half.
                    if (!literal("\\u")) return fail("lone surrogate");
                    std::optional<unsigned> low = hex4();
                    if (!low || *low < 0xDC00 || *low >= 0xE000) return fail("lone surrogate");
                    *cp = 0x10000 + ((*cp - 0xD800) << 10) + (*low - 0xDC00);
                } else if (*cp >= 0xDC00 && *cp < 0xE000) {
                    return fail("lone surrogate");
                }
                appendUtf8(out, *cp);
                break;
            }
            default: return fail("bad escape");
            }
        }
        return fail("unterminated string");
    }

    // The JSON number grammar, checked before the text is converted.
    std::optional<Json> number() {
        const std::size_t start = pos_;
        auto digits = [this] {
            const std::size_t from = pos_;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
            return pos_ - from;
        };
        if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '0') {
            ++pos_;
        } else if (digits() == 0) {
            pos_ = start;
            return fail("unexpected character");
        }
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            if (digits() == 0) return fail("bad number");
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            if (digits() == 0) return fail("bad number");
        }
        // Read whatever the locale's decimal point is.
        double value = 0;
        const auto [end, ec] = std::from_chars(text_.data() + start, text_.data() + pos_, value);
        if (ec == std::errc::result_out_of_range) return fail("number out of range");
        if (ec != std::errc() || end != text_.data() + pos_) return fail("bad number");
        // JSON has no infinity: a number past the range could not be written back.
        if (!std::isfinite(value)) return fail("number out of range");
        return Json(value);
    }
};

} // namespace

std::string Json::dump() const {
    std::string out;
    dumpValue(*this, out);
    return out;
}

std::optional<Json> parseJson(std::string_view text, std::string* error) { return Parser(text).document(error); }

} // namespace brv::remote
