#ifndef UICPARENTS_H
#define UICPARENTS_H

#include <string>

namespace uicparents {

// uic's output with each container page created under its final parent;
// rewritten (if given) receives how many pages were moved.
std::string rewrite(const std::string& source, int* rewritten);

} // namespace uicparents

#endif // UICPARENTS_H
