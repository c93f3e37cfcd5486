#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace shell {

class Handle;

// The load of a document that a page embeds, by the frame the engine shows
// it in: the file's URL and size, and the type it is served as.
struct DocumentLoad {
  std::string url;
  std::uint64_t size = 0;
  std::string content_type;
};

// The engine's own viewer of the documents a page embeds, which shows each in
// frames of its own inside the page, as the program knows it. The shell
// neither wrote nor can update that viewer: it keeps it to its frames, and
// feeds it as the program says.
struct EmbeddedViewer {
  // The origin of the viewer's frames. They may read the file of the
  // document their page embeds, and nothing else, and show blobs of their
  // own origin in frames of their own.
  std::string origin;
  // A pattern of the engine's user-script allow lists that matches them.
  std::string frames;
  // Placed in every such frame at its start, ahead of the viewer's own
  // scripts, in this order.
  std::vector<std::string> scripts;
  // The name under which the viewer offers the document it shows as a
  // download, since it knows it only by its bytes.
  std::string document_name;
  // Run once as the shell starts, off the UI thread: what the viewer's
  // answers need, found beforehand.
  std::function<void(const Handle& shell)> prepare;
  // Bytes that answer an embedded document's own load in place of the file's,
  // or none to serve the file. Any thread.
  std::function<std::optional<std::string>(const DocumentLoad& load, const Handle& shell)> answer_load;
  // Whether a frame may start the viewer ahead of its document: its load is
  // then answered at once, as `ready_type`, with `ready_prefix`, which must
  // begin what `answer_load` gives the file the window is next granted; the
  // rest follows once the file is known. Empty: never. Any thread.
  std::function<bool(const Handle& shell)> answers_ahead;
  std::string ready_prefix;
  std::string ready_type;
};

}  // namespace shell
