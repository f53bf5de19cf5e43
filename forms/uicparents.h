#ifndef UICPARENTS_H
#define UICPARENTS_H

#include <string>

namespace uicparents {

// uic's output with each container page created under its final parent;
// rewritten (if given) receives how many pages were moved. With
// contentsFirst, scroll areas get their contents before these are filled.
std::string rewrite(const std::string& source, int* rewritten, bool contentsFirst = false);

} // namespace uicparents

#endif // UICPARENTS_H
