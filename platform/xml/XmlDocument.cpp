/*
 * Wraps a pugixml tree in a cursor made of a parent and a current node, and writes the tree back
 * with its own serializer. Searching moves the current node along one level, and stepping in or
 * out shifts both nodes together. Reading and editing act on the current node and yield empty or
 * false when there is none. Output is built completely in memory before it goes to the atomic file
 * writer.
 */
#include "platform/xml/XmlDocument.h"

#include "platform/fs/AtomicFile.h"

#include <pugixml.hpp>

namespace pell {

// At the top level the parent is the document node itself, which is how OutOfElem recognises that
// it can go no higher.
struct CXmlDocument::Position {
    pugi::xml_node parent;
    pugi::xml_node current;  // null: nothing found yet at this level
};

namespace {

// Text content is taken as it stands: an element holding only blanks keeps them.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// In attributes, line breaks and tabs are written as character references: a
// reader turns literal ones into spaces (a multi-line watermark text would lose its
// lines).
void AppendEscaped(std::string& out, const char* text, bool attribute)
{
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (attribute && c == '"')
            out += "&quot;";
        else if (attribute && c == '\n')
            out += "&#10;";
        else if (attribute && c == '\r')
            out += "&#13;";
        else if (attribute && c == '\t')
            out += "&#9;";
        else
            out += c;
    }
}

// Text is a child node too, so the type has to be checked: <A>5</A> has a child but still counts
// as a leaf.
bool HasElementChild(pugi::xml_node node)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element)
            return true;
    return false;
}

// Writes one element and, by recursion, the elements below it. An element with child elements puts
// each on its own line and writes only those children; a leaf stays on one line with its text, or
// becomes <A/> when the text is empty.
void Serialize(std::string& out, pugi::xml_node node, const std::string& lineEnd)
{
    out += '<';
    out += node.name();
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        out += ' ';
        out += a.name();
        out += "=\"";
        AppendEscaped(out, a.value(), true);
        out += '"';
    }
    if (HasElementChild(node)) {
        out += '>';
        out += lineEnd;
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
            if (c.type() == pugi::node_element)
                Serialize(out, c, lineEnd);
        }
        out += "</";
        out += node.name();
        out += '>';
    } else {
        const char* text = node.text().get();
        if (*text == '\0') {
            out += "/>";
        } else {
            out += '>';
            AppendEscaped(out, text, false);
            out += "</";
            out += node.name();
            out += '>';
        }
    }
    out += lineEnd;
}

}  // namespace

CXmlDocument::CXmlDocument()
    : doc_(std::make_unique<pugi::xml_document>()), pos_(std::make_unique<Position>()),
      declaration_(kDefaultDeclaration)
{
    ResetPos();
}

CXmlDocument::~CXmlDocument() = default;

bool CXmlDocument::Load(const std::filesystem::path& file)
{
    // The reset frees the old nodes, so the position must return to the document node before
    // anything can use it again.
    doc_->reset();
    ResetPos();
    pugi::xml_parse_result r = doc_->load_file(file.c_str(), kParseOptions, pugi::encoding_auto);
    if (!r) {
        doc_->reset();
        return false;
    }
    return true;
}

bool CXmlDocument::SetDoc(std::string_view text)
{
    doc_->reset();
    ResetPos();
    pugi::xml_parse_result r = doc_->load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_auto);
    if (!r) {
        doc_->reset();
        return false;
    }
    return true;
}

bool CXmlDocument::FindElem(std::string_view name)
{
    // The search never wraps round, and a miss leaves the current element where it was. In A, B, A
    // with B current, looking for "A" finds the last one; looking for it again fails and stays
    // there.
    pugi::xml_node n = pos_->current ? pos_->current.next_sibling() : pos_->parent.first_child();
    for (; n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element && (name.empty() || name == n.name())) {
            pos_->current = n;
            return true;
        }
    }
    return false;
}

bool CXmlDocument::IntoElem()
{
    if (!pos_->current)
        return false;
    pos_->parent = pos_->current;
    pos_->current = pugi::xml_node();
    return true;
}

bool CXmlDocument::OutOfElem()
{
    if (pos_->parent == *doc_)
        return false;
    // The parent has to be copied before it moves up. The element just left is then current, so
    // the next FindElem continues with its following siblings.
    pos_->current = pos_->parent;
    pos_->parent = pos_->parent.parent();
    return true;
}

void CXmlDocument::ResetPos()
{
    pos_->parent = *doc_;
    pos_->current = pugi::xml_node();
}

std::string CXmlDocument::GetData() const
{
    return pos_->current ? std::string(pos_->current.text().get()) : std::string();
}

std::string CXmlDocument::GetAttrib(std::string_view name) const
{
    if (!pos_->current)
        return {};
    // A missing attribute gives an empty string, the same as one present with an empty value;
    // HasAttrib tells them apart. The name is copied because pugixml needs a terminated string,
    // which a string_view does not promise.
    return pos_->current.attribute(std::string(name).c_str()).value();
}

bool CXmlDocument::HasAttrib(std::string_view name) const
{
    return pos_->current && pos_->current.attribute(std::string(name).c_str());
}

std::string CXmlDocument::GetTagName() const
{
    return pos_->current ? std::string(pos_->current.name()) : std::string();
}

bool CXmlDocument::AddElem(std::string_view name, std::string_view data)
{
    if (name.empty())
        return false;
    const std::string n(name);
    // Because each new element becomes current, repeated calls keep their order: adding A and then
    // B gives A, B. Right after IntoElem nothing is current, so the element goes behind any
    // existing children.
    pugi::xml_node e = pos_->current ? pos_->parent.insert_child_after(n.c_str(), pos_->current)
                                     : pos_->parent.append_child(n.c_str());
    if (!e)
        return false;
    if (!data.empty())
        e.text().set(std::string(data).c_str());
    pos_->current = e;
    return true;
}

bool CXmlDocument::AddAttrib(std::string_view name, std::string_view value)
{
    if (!pos_->current || name.empty())
        return false;
    const std::string n(name);
    pugi::xml_attribute a = pos_->current.attribute(n.c_str());
    // An existing attribute is reused, so setting the same name twice replaces the value instead
    // of writing a duplicate, which would not be well-formed.
    if (!a)
        a = pos_->current.append_attribute(n.c_str());
    return a.set_value(std::string(value).c_str());
}

bool CXmlDocument::AddAttrib(std::string_view name, long long value)
{
    return AddAttrib(name, std::to_string(value));
}

bool CXmlDocument::SetData(std::string_view data)
{
    if (!pos_->current)
        return false;
    return pos_->current.text().set(std::string(data).c_str());
}

bool CXmlDocument::RemoveElem()
{
    if (!pos_->current)
        return false;
    // The predecessor is looked up before the removal, while the current node is still valid. With
    // A, B, C and B removed, A becomes current and the next FindElem yields C. Removing the first
    // element leaves nothing current, so the search starts again at the level's new first element.
    pugi::xml_node previous = pos_->current.previous_sibling();
    while (previous && previous.type() != pugi::node_element)
        previous = previous.previous_sibling();
    pos_->parent.remove_child(pos_->current);
    pos_->current = previous;
    return true;
}

void CXmlDocument::SetDeclaration(std::string_view declaration)
{
    declaration_ = declaration;
}

void CXmlDocument::SetLineEnd(std::string_view lineEnd)
{
    lineEnd_ = lineEnd;
}

std::string CXmlDocument::ToString() const
{
    std::string out = declaration_;
    out += lineEnd_;
    // Only elements are taken from the top level; the declaration always comes from declaration_,
    // not from the file that was loaded.
    for (pugi::xml_node n = doc_->first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element)
            Serialize(out, n, lineEnd_);
    }
    return out;
}

bool CXmlDocument::Save(const std::filesystem::path& file) const
{
    return WriteFileAtomically(file, ToString());
}

}  // namespace pell
