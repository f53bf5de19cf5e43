// Runs uic on a form and writes its output with every page of a container
// (scroll area contents, stacked pages, tab pages) created under the parent
// it ends up in. uic creates those pages without a parent and hands them to
// their container once their whole subtree is built; that reparenting makes
// Qt resolve every style sheet in the subtree a second time.
//
// With --contents-first, a scroll area is also given its contents before
// their subtree is built: handing over a filled page lays it out, which
// polishes every widget in it there and then, so that a sheet its first
// refresh sets is resolved a second time over the whole subtree. Only forms
// whose layout does not hang on that early polish take it (CMakeLists.txt).
//
//   orvek-uicparents <uic> <form.ui> <ui_form.h> [--contents-first]
//
// Only the three container calls below are rewritten, and only when the
// container's declared class is the Qt class itself; anything else is left
// as uic wrote it.

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "uicparents.h"

std::string uicparents::rewrite(const std::string& source, int* rewritten, bool contentsFirst)
{
    std::vector<std::string> lines;
    {
        std::istringstream in(source);
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line);
    }

    // The form class's members: "    QScrollArea *scrollArea;".
    static const std::regex member(R"(^\s+(\w+) \*(\w+);$)");
    std::map<std::string, std::string> classOf;
    std::smatch m;
    for (const std::string& line : lines)
        if (std::regex_match(line, m, member))
            classOf[m[2]] = m[1];

    static const std::regex parentless(R"(^(\s+)(\w+) = new (\w+)\(\);$)");
    static const std::regex handOver(R"(^\s+(\w+)->(setWidget|addWidget|addTab)\((\w+)(\)|, ).*$)");
    bool tabs = false;
    int count = 0;
    std::vector<std::pair<std::string, std::string>> scrollPages; // container, page
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!std::regex_match(lines[i], m, parentless))
            continue;
        const std::string indent = m[1], name = m[2], cls = m[3];
        // Nested layouts are created without a parent too; only widgets move.
        const bool layout = cls.size() >= 6 && cls.compare(cls.size() - 6, 6, "Layout") == 0;
        if (layout || classOf.find(name) == classOf.end())
            continue;
        std::string parent;
        std::smatch h;
        for (size_t j = i + 1; j < lines.size() && parent.empty(); ++j) {
            if (!std::regex_match(lines[j], h, handOver) || h[3] != name)
                continue;
            const std::string container = h[1], call = h[2];
            const std::string kind = classOf.count(container) ? classOf[container] : std::string();
            if (call == "setWidget" && kind == "QScrollArea") {
                parent = container + "->viewport()";
                if (contentsFirst)
                    scrollPages.emplace_back(container, name);
            } else if (call == "addWidget" && kind == "QStackedWidget") {
                parent = container;
            } else if (call == "addTab" && kind == "QTabWidget") {
                // A tab page lives in the tab widget's own page stack.
                parent = container
                    + "->findChild<QStackedWidget*>(QStringLiteral(\"qt_tabwidget_stackedwidget\"), "
                      "Qt::FindDirectChildrenOnly)";
                tabs = true;
            } else {
                break;
            }
        }
        if (parent.empty())
            continue;
        lines[i] = indent + name + " = new " + cls + "(" + parent + ");";
        ++count;
    }

    // The hand-over moves up to just after the page's own properties: before
    // the first widget or layout created in it. Only where the area resizes
    // its contents and the form gives them a geometry: otherwise the area
    // sizes them once, at the hand-over, to what they hold then. A page with
    // nothing in it stays as is.
    const auto trimmed = [](const std::string& line) {
        const size_t start = line.find_first_not_of(' ');
        return start == std::string::npos ? std::string() : line.substr(start);
    };
    for (const auto& page : scrollPages) {
        const std::string call = page.first + "->setWidget(" + page.second + ");";
        const std::string resizable = page.first + "->setWidgetResizable(true);";
        const std::string placed = page.second + "->setGeometry(";
        const std::regex created(R"(^\s+\w+ = new \w+\()" + page.second + R"(\);$)");
        const std::regex made(R"(^\s+)" + page.second + R"( = new \w+\(.*\);$)");
        size_t at = lines.size(), from = lines.size(), first = lines.size();
        bool resizes = false, hasGeometry = false;
        for (size_t k = 0; k < lines.size(); ++k) {
            const std::string line = trimmed(lines[k]);
            resizes = resizes || line == resizable;
            if (at == lines.size() && std::regex_match(lines[k], made))
                at = k;
            else if (at != lines.size() && first == lines.size() && std::regex_match(lines[k], created))
                first = k;
            else if (at != lines.size() && first == lines.size() && line.rfind(placed, 0) == 0)
                hasGeometry = true;
            if (line == call) {
                from = k;
                break;
            }
        }
        if (from == lines.size() || first >= from || !resizes || !hasGeometry)
            continue;
        const std::string line = lines[from];
        lines.erase(lines.begin() + long(from));
        lines.insert(lines.begin() + long(first), line);
    }

    std::string out;
    bool included = !tabs;
    for (const std::string& line : lines) {
        if (!included && line.rfind("QT_BEGIN_NAMESPACE", 0) == 0) {
            out += "#include <QtWidgets/QStackedWidget>\n\n";
            included = true;
        }
        out += line;
        out += '\n';
    }
    if (rewritten)
        *rewritten = count;
    return out;
}

#ifndef UICPARENTS_NO_MAIN
namespace {

std::string quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

// uic writes the header itself, so its include guard is named after the header.
bool runUic(const std::string& uic, const std::string& form, const std::string& header, std::string* out)
{
    const std::string command = quoted(uic) + " -o " + quoted(header) + " " + quoted(form);
    if (std::system(command.c_str()) != 0)
        return false;
    std::ifstream in(header, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    *out = text.str();
    return bool(in);
}

} // namespace

int main(int argc, char** argv)
{
    const bool contentsFirst = argc == 5 && std::string(argv[4]) == "--contents-first";
    if (argc != 4 && !contentsFirst) {
        std::cerr << "usage: orvek-uicparents <uic> <form.ui> <ui_form.h> [--contents-first]\n";
        return 2;
    }
    std::string generated;
    if (!runUic(argv[1], argv[2], argv[3], &generated)) {
        std::cerr << "orvek-uicparents: uic failed on " << argv[2] << "\n";
        return 1;
    }
    const std::string out = uicparents::rewrite(generated, nullptr, contentsFirst);
    std::ofstream file(argv[3], std::ios::binary | std::ios::trunc);
    file << out;
    file.close();
    if (!file) {
        std::cerr << "orvek-uicparents: cannot write " << argv[3] << "\n";
        return 1;
    }
    return 0;
}
#endif
