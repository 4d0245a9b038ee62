// The yardstick for a key in the CPU view: a plain QListWidget of 4096 rows
// with the keyboard focus, as small a Qt program as takes a Down key, moves a
// cursor and scrolls. key_cost.sh sends both programs the same keys.
#include <QApplication>
#include <QListWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QListWidget list;
    list.setWindowTitle(QStringLiteral("QListWidget of 4096 rows"));
    for (int row = 0; row < 4096; ++row)
        list.addItem(QStringLiteral("%1  %2").arg(row, 4, 16, QLatin1Char('0')).arg(row * 7 & 0xFF, 2, 16, QLatin1Char('0')).toUpper());
    list.setCurrentRow(0);
    // The size of the default machine window's CPU pane: 15 rows of text.
    list.resize(456, 228);
    list.show();
    list.setFocus();
    return app.exec();
}
