#pragma once
// One XML document with the element navigation every settings and exchange file uses:
// a current position inside a current parent, searches that continue after the
// element found last, stepping into and out of elements, and building documents
// element by element.
//
// Written documents start with the declaration line and hold one element per line,
// without indentation:
//   <?xml version="1.0" encoding="utf-8"?>
//   <LastSetting>
//   <DPI>200</DPI>
//   </LastSetting>
// Files are written atomically (temporary file, flush, rename), so a failed write
// leaves the previous file intact.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace pugi {
class xml_document;
}

namespace pell {

class CXmlDocument {
public:
    static constexpr std::string_view kDefaultDeclaration = R"(<?xml version="1.0" encoding="utf-8"?>)";

    CXmlDocument();
    ~CXmlDocument();
    CXmlDocument(const CXmlDocument&) = delete;
    CXmlDocument& operator=(const CXmlDocument&) = delete;

    // Parses a file (UTF-8, or any encoding with a byte-order mark). False when the
    // file is missing or not well-formed; the document is then empty.
    bool Load(const std::filesystem::path& file);
    // Parses a text held in memory.
    bool SetDoc(std::string_view text);

    // Searches the current level for the next element named `name` (any element when
    // empty), starting after the current element, or at the first element when there
    // is none yet. Found: it becomes the current element.
    bool FindElem(std::string_view name = {});
    // The current element becomes the parent; no element is current inside it yet.
    bool IntoElem();
    // The parent becomes the current element again.
    bool OutOfElem();
    // Back to the document level with no current element.
    void ResetPos();

    // Text content and attributes of the current element (empty when absent).
    std::string GetData() const;
    std::string GetAttrib(std::string_view name) const;
    bool HasAttrib(std::string_view name) const;
    std::string GetTagName() const;

    // Adds an element after the current one at the current level (at the end of the
    // level when nothing is current); it becomes the current element.
    bool AddElem(std::string_view name, std::string_view data = {});
    bool AddAttrib(std::string_view name, std::string_view value);
    bool AddAttrib(std::string_view name, long long value);
    bool SetData(std::string_view data);
    // Removes the current element; the element before it becomes current.
    bool RemoveElem();

    // The declaration line written before the root (default: kDefaultDeclaration).
    void SetDeclaration(std::string_view declaration);
    // "\n" by default; files exchanged with Windows programs may ask for "\r\n".
    void SetLineEnd(std::string_view lineEnd);

    std::string ToString() const;
    bool Save(const std::filesystem::path& file) const;

private:
    struct Position;
    std::unique_ptr<pugi::xml_document> doc_;
    std::unique_ptr<Position> pos_;
    std::string declaration_;
    std::string lineEnd_ = "\n";
};

}  // namespace pell
