#pragma once
#include "browser/ReadingView.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>

class QWebEnginePage;

namespace etb {

// The reading view on a Qt WebEngine page. Every call runs one script in the page's own
// script world (the site's scripts cannot see or disturb it; only the count of the page's
// requests is asked in the page's world, where it is kept) and awaits the answer by
// running a local event loop, with a time limit; a navigation or a dying renderer while a
// query waits loses the answer (DomError), as does an invalid answer. The text of every
// DomError of a call names the call (its op; for a query the source and the first rule's
// tests) and, for a time-out, the time waited.
class WebEngineReadingView : public QObject, public ReadingView {
    Q_OBJECT
public:
    explicit WebEngineReadingView(QWebEnginePage* page, QObject* parent = nullptr);

    void navigate(const QUrl& url) override;
    QUrl url() const override;
    int readyState() override;

    QVector<Element> query(const Query& q) override;
    void click(const Element& e) override;
    void setValue(const Element& e, const QString& value) override;
    int selectOption(const Element& e, const QString& optionValue) override;
    int markAll(const Query& q) override;
    QStringList frameElementHtml(const QString& id) override;
    QString scrubbedHtml() override;
    QVector<RawTable> tables(const QVector<int>& htmlColumns) override;
    // Asked of the count kept in the page's world (installed on the page by this view, at the
    // creation of each of its documents from then on).
    PageRequests pageRequests() override;

    // Longest wait for one answer: Pause::ScriptAnswer scaled, but never under this floor, so
    // that a tiny time scale in tests does not turn a busy machine into failures.
    static constexpr int kAnswerFloorMs = 2000;

private:
    enum class Await { Query, Action };
    // Runs one request; the "r" member of the answer, or DomError.
    QJsonValue call(const QJsonObject& request, Await kind);
    // Runs a script of the same answer form in a script world; request names the call in
    // its errors.
    QJsonValue run(const QString& script, quint32 world, const QJsonObject& request, Await kind);
    // A query as the page library takes it, its handles counted from the next free one.
    QJsonObject queryJson(const Query& q) const;

    enum class Load { Idle, Requested, Loading };

    QPointer<QWebEnginePage> page_;
    Load load_ = Load::Idle;
    QUrl requested_;   // the address of the latest navigate()
    int nextHandle_ = 1;
    bool dead_ = false;   // the page's renderer process ended; nothing answers until a new load
};

} // namespace etb
