#ifndef SOURCECAPTIONS_H
#define SOURCECAPTIONS_H

// Some widgets are built after the window is on screen, when a catalogue may
// already be installed. They are built as if with the window, before any
// catalogue: while `build` runs, every translation gives its source text.
// The caller then sets the captions for the current language as the language
// change at start-up did. Forms without a language handler keep their source
// captions, as they always have.

#include <functional>

namespace SourceCaptions {

// Runs build with translations giving source texts when sourceOnly is set,
// else as it is.
void build(bool sourceOnly, const std::function<void()>& build);

} // namespace SourceCaptions

#endif // SOURCECAPTIONS_H
