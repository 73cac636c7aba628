#include "tool/messages/gs1_element_strings.h"

#include <cstring>
#include <vector>

#include "tool/messages/printable_text.h"

namespace tilemark::tool {

namespace {

// The AIs whose element strings have a predefined length, so that no FNC1 follows them:
// the first two digits of the AI and the length with the AI's digits (GS1 General
// Specifications, figure 7.8.5-2).
struct PredefinedLength {
    int prefix;
    int length;
};
constexpr PredefinedLength kPredefined[] = {
    {0, 20},  {1, 16},  {2, 16},  {3, 16},  {4, 18},  {11, 8},  {12, 8}, {13, 8},
    {14, 8},  {15, 8},  {16, 8},  {17, 8},  {18, 8},  {19, 8},  {20, 4}, {31, 10},
    {32, 10}, {33, 10}, {34, 10}, {35, 10}, {36, 10}, {41, 16},
};

// GS1's 82 characters: ! " % & ' ( ) * + , - . / 0-9 : ; < = > ? A-Z _ a-z.
bool isGs1Character(char c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return c != '\0' && std::strchr("!\"%&'()*+,-./:;<=>?_", c) != nullptr;
}

bool allDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return !s.empty();
}

// The mod-10 check digit of GTINs and SSCCs: weights 3 and 1 from the right, before it.
bool checkDigitRight(std::string_view digits) {
    int sum = 0;
    for (std::size_t i = 0; i + 1 < digits.size(); ++i) {
        const int weight = (digits.size() - 1 - i) % 2 == 1 ? 3 : 1;
        sum += weight * (digits[i] - '0');
    }
    return (10 - sum % 10) % 10 == digits.back() - '0';
}

struct ElementString {
    std::string_view ai;
    std::string_view value;
};

// The element string at byte `i` of `text` ("(AI)value", up to the next bracket), and in
// `end` where it ends; false with `error` when it is not one.
bool readElementString(std::string_view text, std::size_t i, ElementString& element,
                       std::size_t& end, std::string& error) {
    if (text[i] != '(') {
        error =
            "GS1 data must begin each element string with its AI in brackets, as in "
            "(01)09501101530003; found '" +
            printable(text.substr(i, 1)) + "' at byte " + std::to_string(i + 1);
        return false;
    }
    const std::size_t close = text.find(')', i);
    if (close == std::string_view::npos) {
        error = "the AI at byte " + std::to_string(i + 1) + " has no closing bracket";
        return false;
    }
    const std::string_view ai = text.substr(i + 1, close - i - 1);
    if (ai.size() < 2 || ai.size() > 4 || !allDigits(ai)) {
        error = "the AI (" + printable(ai) + ") is not allowed; an AI has 2 to 4 digits";
        return false;
    }
    end = text.find('(', close + 1);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view value = text.substr(close + 1, end - close - 1);
    if (value.empty() || value.size() > 90) {
        error = "AI (" + std::string(ai) + ") has " + std::to_string(value.size()) +
                " characters; a value has 1 to 90";
        return false;
    }
    for (std::size_t k = 0; k < value.size(); ++k) {
        if (!isGs1Character(value[k])) {
            const auto byte = static_cast<unsigned char>(value[k]);
            error = "AI (";
            error += ai;
            error += ") has the character ";
            if (byte < 0x80) {
                error += '\'';
                error += printable(value.substr(k, 1));
                error += '\'';
            } else {
                error += "byte ";
                error += std::to_string(byte);
            }
            error += " at byte ";
            error += std::to_string(close + 2 + k);
            error +=
                ", which is not in GS1's 82-character set (A-Z a-z 0-9 and "
                "!\"%&'()*+,-./:;<=>?_)";
            return false;
        }
    }
    element = {ai, value};
    return true;
}

// The predefined length of the element strings of `prefix`, or nullptr.
const PredefinedLength* predefinedLength(int prefix) {
    for (const PredefinedLength& p : kPredefined)
        if (p.prefix == prefix) return &p;
    return nullptr;
}

// Whether an element string of predefined length has it, and the digits and check digit its
// AI asks for.
bool checkPredefined(const ElementString& e, int prefix, const PredefinedLength& fixed,
                     std::string& error) {
    const std::string name = "AI (" + std::string(e.ai) + ")";
    const std::size_t length = e.ai.size() + e.value.size();
    if (length != static_cast<std::size_t>(fixed.length)) {
        error = name + " has " + std::to_string(length) + " characters with its AI; it must have " +
                std::to_string(fixed.length);
        return false;
    }
    // 03 and 04 are reserved for lengths only; the others hold digits.
    if (prefix != 3 && prefix != 4 && !allDigits(e.value)) {
        error = name + " holds digits only";
        return false;
    }
    if (prefix <= 2 && !checkDigitRight(e.value)) {
        error = name + " " + std::string(e.value) +
                " has a wrong check digit (mod 10, weights 3 and 1 from the right)";
        return false;
    }
    return true;
}

}  // namespace

bool gs1ElementStrings(std::string_view text, std::string& data, std::string& error) {
    std::vector<ElementString> elements;
    for (std::size_t i = 0; i < text.size();) {
        ElementString element;
        std::size_t end = 0;
        if (!readElementString(text, i, element, end, error)) return false;
        elements.push_back(element);
        i = end;
    }
    if (elements.empty()) {
        error = "GS1 data is empty; give element strings such as (01)09501101530003";
        return false;
    }
    data.clear();
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const ElementString& e = elements[k];
        const int prefix = (e.ai[0] - '0') * 10 + (e.ai[1] - '0');
        const PredefinedLength* fixed = predefinedLength(prefix);
        if (fixed != nullptr && !checkPredefined(e, prefix, *fixed, error)) return false;
        data += e.ai;
        data += e.value;
        if (fixed == nullptr && k + 1 < elements.size()) data += '\x1D';
    }
    return true;
}

}  // namespace tilemark::tool
