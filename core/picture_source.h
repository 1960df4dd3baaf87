// How a wizard writes the path of a picture chosen in the picture dialog.
#pragma once

#include <QString>

namespace zarvik {

// The src a page saved at `document_path` should use for the picture at `picture_path` (both absolute).
// A picture in the document's folder or below it becomes a relative URL: forward slashes, every name
// percent-encoded where a URL needs it (space, '#', '%', '?', '&', ':', '"', non-ASCII as UTF-8...).
// Anything else (an untitled document's empty path, a picture outside the folder, a relative picture path)
// comes back unchanged.
QString picture_source(const QString &picture_path, const QString &document_path);

} // namespace zarvik
