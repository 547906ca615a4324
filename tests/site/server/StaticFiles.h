#pragma once

#include "HttpFrontEnd.h"

#include <QString>

// Serves the scripts, styles and images under <site>/static for paths "/static/...".
// Paths that leave that folder are refused.
bool serveStaticFile(const QString& siteDir, const Request& request, const ExchangePtr& exchange);

// Sends one file as a static file is sent (its content type by its suffix, not cached);
// 404 when it cannot be read.
void serveFile(const QString& file, const ExchangePtr& exchange);
