#pragma once

#include "Binding.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The store-review prompt: a title, a message and three answers. It shows while the flag it is
// bound to holds; every answer clears that flag.
class ReviewAlertView : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ReviewAlertState)
    QML_UNCREATABLE("Owned by the soundboard")
    Q_PROPERTY(bool isPresented READ isPresented WRITE setIsPresented NOTIFY isPresentedChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QStringList buttonTitles READ buttonTitles CONSTANT)

public:
    explicit ReviewAlertView(Binding<bool> isPresented, QObject* parent = nullptr);

    bool isPresented() const { return m_isPresented.get(); }
    void setIsPresented(bool presented);

    static QString title();
    static QString message();
    // "Don't Show Again", "Ask Me Later", then the review button, in that order.
    static QStringList buttonTitles();

    // The three answers; each closes the prompt.
    Q_INVOKABLE void dontShowAgain();
    Q_INVOKABLE void askMeLater();
    Q_INVOKABLE void reviewOnAppStore();
    // Answers by position in buttonTitles().
    Q_INVOKABLE void chooseButton(int index);

    // The third answer's own work: open the store page and stop asking.
    static void reviewApp();
    static void reviewApp(const QString& storeWebHost, const QString& appStoreId);
    // "https://" + host + "/app/id" + identifier; an invalid URL when none can be made.
    static QUrl reviewUrl(const QString& host, const QString& appStoreId);

    // The user's earlier answers rule the prompt out: "Don't Show Again" or a review, or
    // "Ask Me Later" less than a day ago (or in the future).
    static bool isReviewSuppressed();
    static constexpr double askAgainSeconds = 86400.0;

    // Texts looked up by key in the app's string table.
    static QString alertText(const QString& key);

signals:
    // The owner of the flag emits this when the flag changes.
    void isPresentedChanged();

private:
    Binding<bool> m_isPresented;
};
