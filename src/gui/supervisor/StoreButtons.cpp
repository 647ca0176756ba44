/*
 * Creates a "Server Settings..." button and a "History..." button on the page, each opening its
 * screen over `dialog`, and puts them in one row just above the last item of the page's box
 * layout.
 */
#include "gui/supervisor/StoreButtons.h"

#include <QBoxLayout>
#include <QPushButton>

#include "gui/kit/AppServices.h"
#include "gui/kit/ScreenOpener.h"

namespace olp::gui {

QWidget* addStoreButtons(AppServices& services, QWidget* page, QWidget* dialog)
{
    auto* settings = new QPushButton(QStringLiteral("Server Se&ttings..."), page);
    settings->setObjectName(QStringLiteral("cmdServerSettings"));
    auto* history = new QPushButton(QStringLiteral("&History..."), page);
    history->setObjectName(QStringLiteral("cmdHistory"));
    // Both connections use `dialog` as their context, so they end when it is destroyed; `services`
    // is captured by reference and must outlive `dialog`.
    QObject::connect(settings, &QPushButton::clicked, dialog,
                     [&services, dialog] { services.opener().open(ScreenId::ServerSettings, dialog); });
    QObject::connect(history, &QPushButton::clicked, dialog,
                     [&services, dialog] { services.opener().open(ScreenId::History, dialog); });
    auto* row = new QHBoxLayout;
    row->addWidget(settings);
    row->addWidget(history);
    row->addStretch();
    // The row goes in at count() - 1, so with three items it lands at index 2, ahead of the last
    // one; this happens only when the page's layout is a box layout.
    if (auto* layout = qobject_cast<QBoxLayout*>(page->layout()))
        layout->insertLayout(layout->count() - 1, row);
    return page;
}

} // namespace olp::gui
