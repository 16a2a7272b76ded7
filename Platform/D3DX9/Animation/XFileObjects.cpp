// The header check and the structural reading of data objects, the same for both encodings.
#include "Platform/D3DX9/Animation/XFileObjects.h"

#include "Platform/D3DX9/Animation/XFileTokens.h"

#include <cstring>
#include <memory>

namespace {

constexpr size_t ObjectHeaderBytes = 16;
// Frame trees nest deeply, but not this deeply; the limit keeps hostile files from exhausting the stack.
constexpr int MaxDepth = 200;

class ObjectReader {
public:
    explicit ObjectReader(XTokenSource& tokens) : tokens_(tokens) {}

    bool ReadAll(std::vector<XDataObject>& objects, std::string& fault) {
        while (true) {
            const XToken token = tokens_.Next();
            switch (token) {
            case XToken::End:
                return true;
            case XToken::Template:
                if (!SkipTemplate())
                    return Failed(fault);
                break;
            case XToken::Name:
                objects.emplace_back();
                objects.back().Template = tokens_.Text();
                if (!ReadObject(objects.back(), 0))
                    return Failed(fault);
                break;
            case XToken::Separator:
                break;
            default:
                return Failed(fault, token);
            }
        }
    }

private:
    bool Failed(std::string& fault, XToken token = XToken::Error) {
        if (token != XToken::Error)
            Fail("unexpected " + Describe(token) + " at the top level");
        fault = fault_.empty() ? tokens_.Fault() : fault_;
        return false;
    }

    bool Fail(std::string fault) {
        if (fault_.empty())
            fault_ = std::move(fault);
        return false;
    }

    static std::string Describe(XToken token) {
        switch (token) {
        case XToken::End:
            return "end of file";
        case XToken::Name:
            return "name";
        case XToken::String:
            return "string";
        case XToken::Number:
            return "number";
        case XToken::OpenBrace:
            return "'{'";
        case XToken::CloseBrace:
            return "'}'";
        case XToken::Template:
            return "template";
        default:
            return "punctuation";
        }
    }

    // template Name { <guid> members [restrictions] }: nothing of it is kept.
    bool SkipTemplate() {
        const XToken name = tokens_.Next();
        if (name == XToken::Error)
            return false;
        if (name != XToken::Name)
            return Fail("template without a name");
        if (tokens_.Next() != XToken::OpenBrace)
            return Fail("template " + tokens_.Text() + " without a body");
        while (true) {
            const XToken token = tokens_.Next();
            if (token == XToken::CloseBrace)
                return true;
            if (token == XToken::Error)
                return false;
            if (token == XToken::End || token == XToken::OpenBrace || token == XToken::Template)
                return Fail("unterminated template");
        }
    }

    // After the template name: an optional object name, an optional GUID, then the body in braces.
    bool ReadObject(XDataObject& object, int depth) {
        if (depth > MaxDepth)
            return Fail("data objects nested too deeply");
        XToken token = tokens_.Next();
        if (token == XToken::Name) {
            object.Name = tokens_.Text();
            token = tokens_.Next();
        }
        if (token == XToken::Guid)
            token = tokens_.Next();
        if (token != XToken::OpenBrace)
            return token == XToken::Error ? false : Fail("data object " + object.Template + " without a body");
        while (true) {
            token = tokens_.Next();
            switch (token) {
            case XToken::Number:
                object.Numbers.push_back(tokens_.Number());
                break;
            case XToken::String:
                object.Strings.push_back(tokens_.Text());
                break;
            case XToken::Separator:
            case XToken::Guid:
                break;
            case XToken::Name:
                object.Children.emplace_back();
                object.Children.back().Template = tokens_.Text();
                if (!ReadObject(object.Children.back(), depth + 1))
                    return false;
                break;
            case XToken::OpenBrace:
                object.Children.emplace_back();
                if (!ReadReference(object.Children.back()))
                    return false;
                break;
            case XToken::CloseBrace:
                return true;
            case XToken::Error:
                return false;
            default:
                return Fail("unexpected " + Describe(token) + " in data object " + object.Template);
            }
        }
    }

    // { name } or { name <guid> } or { <guid> }.
    bool ReadReference(XDataObject& reference) {
        while (true) {
            const XToken token = tokens_.Next();
            if (token == XToken::Name)
                reference.Name = tokens_.Text();
            else if (token == XToken::CloseBrace)
                return true;
            else if (token == XToken::Error)
                return false;
            else if (token != XToken::Guid)
                return Fail("bad reference");
        }
    }

    XTokenSource& tokens_;
    std::string fault_;
};

} // namespace

bool ReadXDataObjects(const uint8_t* data, size_t size, std::vector<XDataObject>& objects, std::string& fault) {
    if (size < ObjectHeaderBytes || std::memcmp(data, "xof ", 4) != 0) {
        fault = "not a .x file";
        return false;
    }
    const std::string format(reinterpret_cast<const char*>(data + 8), 4);
    const std::string floatSize(reinterpret_cast<const char*>(data + 12), 4);
    if (floatSize != "0032" && floatSize != "0064") {
        fault = "unknown float size \"" + floatSize + "\"";
        return false;
    }
    const bool compressed = format == "tzip" || format == "bzip";
    const bool binary = format == "bin " || format == "bzip";
    if (!binary && format != "txt " && format != "tzip") {
        fault = "unknown encoding \"" + format + "\"";
        return false;
    }
    std::vector<uint8_t> expanded;
    const uint8_t* body = data + ObjectHeaderBytes;
    size_t bodySize = size - ObjectHeaderBytes;
    if (compressed) {
        if (!ExpandXFileBody(body, bodySize, expanded, fault))
            return false;
        body = expanded.data();
        bodySize = expanded.size();
    }
    std::unique_ptr<XTokenSource> tokens;
    if (binary)
        tokens = std::make_unique<XBinaryTokens>(body, bodySize, floatSize == "0064");
    else
        tokens = std::make_unique<XTextTokens>(body, bodySize);
    return ObjectReader(*tokens).ReadAll(objects, fault);
}
