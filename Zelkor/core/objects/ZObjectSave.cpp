// The object-script body of an object: one "  key = value," line each, ended by CR LF.
#include "Zelkor/core/objects/ZObject.h"

#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/objects/ZScriptText.h"

#include <string>
#include <vector>

namespace {

// The pieces between the collection separator "?"; runs of separators count as one, and a text without any
// piece is kept whole.
std::vector<std::u16string> CollectionElements(const std::u16string& text) {
    std::vector<std::u16string> elements;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u'?', start);
        if (end == std::u16string::npos)
            end = text.size();
        if (end > start)
            elements.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (elements.empty())
        elements.push_back(text);
    return elements;
}

void WriteLine(ZFile* file, const std::string& line) {
    std::string text = "  " + line + "\r\n";
    file->Write(text.data(), static_cast<uint32_t>(text.size()));
}

} // namespace

bool ZObject::Save(ZFile* file) {
    if (!file)
        return true;
    WriteLine(file, "Name = " + ZScriptQuote(Name) + ",");
    WriteLine(file, "CLSID = " + std::to_string(ClassID) + ",");
    WriteLine(file, "OptionalID = " + std::to_string(GetOptionalID()) + ",");
    WriteLine(file, "IsDescription = " + std::to_string(IsDescription) + ",");
    if (DescriptionText[0])
        WriteLine(file, "Description = " + ZScriptQuote(DescriptionText) + ",");
    int written = 0;
    for (int32_t i = 0; i < GetPropertiesCount(); ++i) {
        ZObjectProperty* property = GetProperty(i);
        if (!property->GetSetFlag())
            continue;
        ZTCLSID type = property->GetType();
        std::string line = "prop_" + std::to_string(++written) + " = {" + ZScriptQuote(property->GetName()) + "," +
                           std::to_string(type) + ",";
        std::u16string value = property->GetValueAsString();
        if (IsCollectionType(type)) {
            line += "{";
            for (const std::u16string& element : CollectionElements(value))
                line += ZScriptQuote(element) + ",";
            line += "}},";
        } else {
            line += ZScriptQuote(value) + "},";
        }
        WriteLine(file, line);
    }
    return true;
}
