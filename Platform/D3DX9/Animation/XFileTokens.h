// The tokens of a .x file's body, from its text or its binary encoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class XToken {
    End,
    Error,
    Name,
    String,
    Number,
    Guid,
    OpenBrace,
    CloseBrace,
    Separator,   // ';' or ','
    Template,    // the keyword that starts a template definition
    Punctuation, // what only template definitions use: brackets, dots, type keywords
};

class XTokenSource {
public:
    // Names (of frames, templates, objects) and strings are refused beyond this length.
    static constexpr size_t MaxTextBytes = 1024;

    virtual ~XTokenSource() = default;
    // The next token; Error with Fault() set on bad input.
    virtual XToken Next() = 0;
    // The text of the last Name or String token.
    const std::string& Text() const { return text_; }
    // The value of the last Number token.
    double Number() const { return number_; }
    const std::string& Fault() const { return fault_; }

protected:
    XToken Fail(std::string fault) {
        fault_ = std::move(fault);
        return XToken::Error;
    }
    XToken TooLong(size_t bytes, size_t at) {
        return Fail("a name or string of " + std::to_string(bytes) + " bytes at byte " + std::to_string(at) +
                    " is longer than the " + std::to_string(MaxTextBytes) + " a .x file may hold");
    }
    std::string text_;
    double number_ = 0;
    std::string fault_;
};

// Text bodies: '//' and '#' comments, quoted strings, GUIDs in angle brackets, numbers and names.
class XTextTokens final : public XTokenSource {
public:
    XTextTokens(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    XToken Next() override;

private:
    void SkipSpaceAndComments();
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Binary bodies: 16-bit token codes with their counted payloads; number lists are handed out one number at a
// time. `doubles` says whether float lists hold 64-bit floats.
class XBinaryTokens final : public XTokenSource {
public:
    XBinaryTokens(const uint8_t* data, size_t size, bool doubles) : data_(data), size_(size), doubles_(doubles) {}
    XToken Next() override;

private:
    bool Read32(uint32_t& value);
    bool ReadText(XToken kind);
    const uint8_t* data_;
    size_t size_;
    bool doubles_;
    size_t at_ = 0;
    uint32_t listLeft_ = 0;
    bool listOfFloats_ = false;
};
