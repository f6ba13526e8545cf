/*
 * Turns XML text into a base::Value by letting expat walk it while a stack holds the elements
 * still open. A start tag pushes an entry, character data goes to the entry on top, and an end tag
 * pops it and hands its finished value to the parent, or makes it the root when none is left. The
 * callbacks share one Reader, passed as expat's user data, which lives as long as the one parse.
 */
#include "net/XmlDocument.h"

#include <expat.h>

#include <set>
#include <vector>

namespace net {
namespace {
namespace xml_document {

// An element whose end tag has not come yet. Text is gathered even beside child elements, but
// onEnd() uses it only when there are none.
struct Element {
    std::string name;
    std::string text;
    base::Value children;          // nil until a child element arrives
    std::set<std::string> listed;  // child names met more than once
};

struct Reader {
    XML_Parser parser = nullptr;
    std::vector<Element> open;
    base::Value root;
    std::string failure;
};

std::string trimmed(const std::string& text) {
    const char* space = " \t\r\n";
    const auto first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

// A name met a second time turns the child into a list; later ones join it. `listed` tells such a
// list from a single child that happens to be an array already.
void addChild(Element& parent, const std::string& name, base::Value value) {
    if (!parent.children.isDictionary()) parent.children = base::Value::dictionary();
    if (!parent.children.has(name)) return parent.children.set(name, std::move(value));
    if (parent.listed.count(name)) {
        base::Value list = parent.children.get(name);  // shared: appending changes the entry
        list.append(std::move(value));
        return;
    }
    // A second "b" after b = "1" gives ["1", "2"]; noting the name in listed makes a third one
    // append instead of nesting this list in a new one.
    parent.children.set(name, base::Value::array({parent.children.get(name), std::move(value)}));
    parent.listed.insert(name);
}

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char**) {
    auto* reader = static_cast<Reader*>(data);
    reader->open.push_back(Element{name, {}, {}, {}});
}

void XMLCALL onEnd(void* data, const XML_Char*) {
    auto* reader = static_cast<Reader*>(data);
    Element element = std::move(reader->open.back());
    // Popped before the value is handed on, so that open.back() is then the parent.
    reader->open.pop_back();
    base::Value value =
        element.children.isNil() ? base::Value(trimmed(element.text)) : std::move(element.children);
    if (reader->open.empty()) {
        reader->root = base::Value::dictionary({{element.name, std::move(value)}});
    } else {
        addChild(reader->open.back(), element.name, std::move(value));
    }
}

void XMLCALL onText(void* data, const XML_Char* text, int length) {
    auto* reader = static_cast<Reader*>(data);
    // Expat may deliver one run of text in several calls and without a closing zero, hence
    // append() with a length.
    if (!reader->open.empty()) reader->open.back().text.append(text, std::size_t(length));
}

void XMLCALL onEntityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int,
                                 const XML_Char*, const XML_Char*, const XML_Char*,
                                 const XML_Char*) {
    auto* reader = static_cast<Reader*>(data);
    reader->failure = "entity declarations are not accepted";
    // XML_FALSE makes the stop final: XML_Parse() returns an error, and the message set above is
    // kept instead of expat's own.
    XML_StopParser(reader->parser, XML_FALSE);
}

}  // namespace xml_document
}  // namespace

std::optional<base::Value> parseXmlDocument(std::string_view text, std::string* error) {
    using namespace xml_document;
    Reader reader;
    reader.parser = XML_ParserCreate("UTF-8");
    if (!reader.parser) {
        if (error) *error = "no XML parser";
        return std::nullopt;
    }
    XML_SetUserData(reader.parser, &reader);
    XML_SetElementHandler(reader.parser, onStart, onEnd);
    XML_SetCharacterDataHandler(reader.parser, onText);
    XML_SetEntityDeclHandler(reader.parser, onEntityDeclaration);
    const bool ok =
        XML_Parse(reader.parser, text.data(), int(text.size()), XML_TRUE) == XML_STATUS_OK;
    std::string failure = reader.failure;
    if (!ok && failure.empty()) {
        // Read before XML_ParserFree(), since code and line belong to the parser.
        failure = std::string(XML_ErrorString(XML_GetErrorCode(reader.parser))) + " at line " +
                  std::to_string(XML_GetCurrentLineNumber(reader.parser));
    }
    XML_ParserFree(reader.parser);
    if (!failure.empty() || reader.root.isNil()) {
        if (error) *error = failure.empty() ? "no root element" : failure;
        return std::nullopt;
    }
    return reader.root;
}

}  // namespace net
