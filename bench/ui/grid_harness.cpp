// Shows a participant-style grid for a look under Xvfb: Chinese captions and cells, a hidden
// id column, a header sort, a selected row, a cut cell and (with "edit") an open editor.
//   grid_harness [edit] [tip]
#include "ui/VirtualTreeHelper.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool withEditor = app.arguments().contains("edit");
    const bool withTip = app.arguments().contains("tip");

    QWidget window;
    window.setWindowTitle(QStringLiteral("设置名单"));
    window.resize(714, 467);
    auto *layout = new QVBoxLayout(&window);
    auto *vst = new QTreeView(&window);
    vst->setObjectName("vst");
    layout->addWidget(vst);

    TVirtualTreeAdapter adapter(vst, true);
    adapter.ClearColumns();
    adapter.BeginUpdate();
    adapter.AddColumn(QStringLiteral("序号"), 70, true);
    adapter.AddColumn("id", 30, false);
    adapter.AddColumn(QStringLiteral("抽奖显示内容(不能重复)"), 300, true);
    adapter.AddColumn(QStringLiteral("中奖奖项"), 150, true);
    adapter.EndUpdate();

    const QStringList names = {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"),
        QStringLiteral("赵六"), "Alice Smith", QStringLiteral("钱七"),
        QStringLiteral("孙八 - 市场部 - 一个很长很长的部门名称用来看截断"), QStringLiteral("周九"), "bob",
        QStringLiteral("吴十")};
    adapter.Clear();
    adapter.BeginUpdate();
    adapter.AddRows(int(names.size()) * 3);
    for (int r = 0; r < adapter.RowCount(); ++r) {
        adapter.SetCell(0, r, QString::number(r + 1));
        adapter.SetCell(1, r, QString::number(100 + r));
        adapter.SetCell(2, r, names[r % names.size()] + (r >= names.size() ? QString::number(r) : QString()));
        adapter.SetCell(3, r, r % 4 == 0 ? QStringLiteral("一等奖：笔记本电脑一台") : QString());
    }
    adapter.EndUpdate();
    adapter.HeaderClick(0); // descending by number
    adapter.SelectRow(5, true);
    adapter.SelectRow(3, true);
    adapter.onEditing = [](int, int column) { return column == 2; };

    window.show();
    if (withEditor)
        QTimer::singleShot(300, [&] { adapter.editCell(5, 2); });
    if (withTip) {
        // As if the mouse rested on the cut cell of row 3 ("孙八 ...").
        QTimer::singleShot(300, [&] {
            const QRect cell = vst->visualRect(vst->model()->index(3, 2));
            const QPoint at = cell.center();
            QHelpEvent help(QEvent::ToolTip, at, vst->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(vst->viewport(), &help);
        });
    }
    return app.exec();
}
