#include "login/Captcha.h"

#include "runtime/Environment.h"

namespace etb {

QUrl captchaPictureUrl(const QString& id) {
    QUrl url = Environment::get().siteUrl.resolved(QUrl(QStringLiteral("/captcha/jcaptcha")));
    url.setQuery(QStringLiteral("imageID=") + QString::fromLatin1(QUrl::toPercentEncoding(id)));
    return url;
}

// Unquoted, the value runs from after "value=" up to the last character (the closing angle
// bracket). Quoted, as Chromium writes it, the value ends at its closing quote, wherever the
// attribute stands in the element.
QString captchaIdFromMarkup(const QString& markup) {
    const qsizetype at = markup.indexOf(QStringLiteral("value="));
    if (at < 0)
        return {};
    const qsizetype p = at + 6;
    if (p < markup.size() && (markup.at(p) == QLatin1Char('"') || markup.at(p) == QLatin1Char('\''))) {
        const qsizetype end = markup.indexOf(markup.at(p), p + 1);
        if (end > p)
            return markup.mid(p + 1, end - p - 1);
    }
    return markup.mid(p, qMax<qsizetype>(0, markup.size() - 1 - p));
}

} // namespace etb
