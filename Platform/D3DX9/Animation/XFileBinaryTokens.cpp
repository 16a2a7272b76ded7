// Tokens of the binary encoding.
#include "Platform/D3DX9/Animation/XFileTokens.h"

#include <cstring>

namespace {

enum : uint16_t {
    TokenName = 1,
    TokenString = 2,
    TokenInteger = 3,
    TokenGuid = 5,
    TokenIntegerList = 6,
    TokenFloatList = 7,
    TokenOpenBrace = 0x0A,
    TokenCloseBrace = 0x0B,
    TokenOpenParen = 0x0C,
    TokenDot = 0x12,
    TokenComma = 0x13,
    TokenSemicolon = 0x14,
    TokenTemplate = 0x1F,
    TokenWord = 0x28,
    TokenArray = 0x34,
};

} // namespace

bool XBinaryTokens::Read32(uint32_t& value) {
    if (size_ - at_ < 4)
        return false;
    std::memcpy(&value, data_ + at_, 4);
    at_ += 4;
    return true;
}

bool XBinaryTokens::ReadText(XToken kind) {
    uint32_t count = 0;
    if (!Read32(count) || count > size_ - at_)
        return false;
    text_.assign(reinterpret_cast<const char*>(data_ + at_), count);
    at_ += count;
    if (kind == XToken::String) {
        // A string carries the separator token that ends it.
        if (size_ - at_ < 2)
            return false;
        at_ += 2;
    }
    return true;
}

XToken XBinaryTokens::Next() {
    while (true) {
        if (listLeft_ > 0) {
            --listLeft_;
            if (listOfFloats_ && doubles_) {
                std::memcpy(&number_, data_ + at_, 8);
                at_ += 8;
            } else if (listOfFloats_) {
                float value;
                std::memcpy(&value, data_ + at_, 4);
                number_ = value;
                at_ += 4;
            } else {
                uint32_t value;
                std::memcpy(&value, data_ + at_, 4);
                number_ = value;
                at_ += 4;
            }
            return XToken::Number;
        }
        if (at_ == size_)
            return XToken::End;
        if (size_ - at_ < 2)
            return Fail("truncated token at byte " + std::to_string(at_));
        const size_t start = at_;
        uint16_t token;
        std::memcpy(&token, data_ + at_, 2);
        at_ += 2;
        switch (token) {
        case TokenName:
        case TokenString: {
            const XToken kind = token == TokenName ? XToken::Name : XToken::String;
            uint32_t count = 0;
            if (size_ - at_ >= 4)
                std::memcpy(&count, data_ + at_, 4);
            if (count > MaxTextBytes)
                return TooLong(count, start);
            if (!ReadText(kind))
                return Fail("truncated text at byte " + std::to_string(start));
            return kind;
        }
        case TokenInteger: {
            uint32_t value = 0;
            if (!Read32(value))
                return Fail("truncated integer at byte " + std::to_string(start));
            number_ = value;
            return XToken::Number;
        }
        case TokenGuid:
            if (size_ - at_ < 16)
                return Fail("truncated GUID at byte " + std::to_string(start));
            at_ += 16;
            return XToken::Guid;
        case TokenIntegerList:
        case TokenFloatList: {
            uint32_t count = 0;
            listOfFloats_ = token == TokenFloatList;
            const size_t bytes = listOfFloats_ && doubles_ ? 8 : 4;
            if (!Read32(count) || count > (size_ - at_) / bytes)
                return Fail("truncated number list at byte " + std::to_string(start));
            listLeft_ = count;
            continue;
        }
        case TokenOpenBrace:
            return XToken::OpenBrace;
        case TokenCloseBrace:
            return XToken::CloseBrace;
        case TokenComma:
        case TokenSemicolon:
            return XToken::Separator;
        case TokenTemplate:
            return XToken::Template;
        default:
            if ((token >= TokenOpenParen && token <= TokenDot) || (token >= TokenWord && token <= TokenArray))
                return XToken::Punctuation;
            return Fail("unknown token " + std::to_string(token) + " at byte " + std::to_string(start));
        }
    }
}
