// Tokens of the text encoding.
#include "Platform/D3DX9/Animation/XFileTokens.h"

#include <cctype>
#include <charconv>

namespace {

bool NameStart(uint8_t c) {
    return std::isalpha(c) || c == '_';
}

bool NamePart(uint8_t c) {
    return std::isalnum(c) || c == '_' || c == '-' || c == '.';
}

bool NumberStart(const uint8_t* data, size_t size, size_t at) {
    const uint8_t c = data[at];
    if (std::isdigit(c))
        return true;
    return (c == '-' || c == '+' || c == '.') && at + 1 < size &&
           (std::isdigit(data[at + 1]) || (data[at + 1] == '.' && at + 2 < size && std::isdigit(data[at + 2])));
}

} // namespace

void XTextTokens::SkipSpaceAndComments() {
    while (at_ < size_) {
        const uint8_t c = data_[at_];
        if (std::isspace(c) || c == 0) {
            ++at_;
        } else if (c == '#' || (c == '/' && at_ + 1 < size_ && data_[at_ + 1] == '/')) {
            while (at_ < size_ && data_[at_] != '\n')
                ++at_;
        } else {
            return;
        }
    }
}

XToken XTextTokens::Next() {
    SkipSpaceAndComments();
    if (at_ >= size_)
        return XToken::End;
    const size_t start = at_;
    const uint8_t c = data_[at_];
    switch (c) {
    case '{':
        ++at_;
        return XToken::OpenBrace;
    case '}':
        ++at_;
        return XToken::CloseBrace;
    case ';':
    case ',':
        ++at_;
        return XToken::Separator;
    case '<':
        while (at_ < size_ && data_[at_] != '>')
            ++at_;
        if (at_ >= size_)
            return Fail("unterminated GUID");
        ++at_;
        return XToken::Guid;
    case '"': {
        ++at_;
        while (at_ < size_ && data_[at_] != '"')
            ++at_;
        if (at_ >= size_)
            return Fail("unterminated string");
        if (at_ - start - 1 > MaxTextBytes)
            return TooLong(at_ - start - 1, start);
        text_.assign(reinterpret_cast<const char*>(data_ + start + 1), at_ - start - 1);
        ++at_;
        return XToken::String;
    }
    case '[':
    case ']':
    case '(':
    case ')':
        ++at_;
        return XToken::Punctuation;
    default:
        break;
    }
    if (NumberStart(data_, size_, at_)) {
        const char* first = reinterpret_cast<const char*>(data_ + at_);
        const char* last = reinterpret_cast<const char*>(data_ + size_);
        if (*first == '+')
            ++first;
        const auto [end, error] = std::from_chars(first, last, number_);
        if (error != std::errc())
            return Fail("bad number at byte " + std::to_string(start));
        at_ = size_t(reinterpret_cast<const uint8_t*>(end) - data_);
        return XToken::Number;
    }
    if (c == '.') {
        ++at_;
        return XToken::Punctuation;
    }
    if (NameStart(c)) {
        while (at_ < size_ && NamePart(data_[at_]))
            ++at_;
        if (at_ - start > MaxTextBytes)
            return TooLong(at_ - start, start);
        text_.assign(reinterpret_cast<const char*>(data_ + start), at_ - start);
        return text_ == "template" ? XToken::Template : XToken::Name;
    }
    return Fail("unexpected character at byte " + std::to_string(start));
}
