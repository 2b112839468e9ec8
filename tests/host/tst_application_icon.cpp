/*
 * Checks the application icon in three forms: the QIcon the program builds, the Windows .ico file
 * and the large PNG asset. The two files are read from the source tree, the .ico byte by byte, so
 * that its directory entries are checked against the images they point to. The QIcon and the .ico
 * must both hold exactly the sizes in iconSizes, and a colour search tells the real drawing from a
 * blank one.
 */
#include "application_icon.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QtEndian>

#include <algorithm>

using quorvanta::host::applicationIcon;

namespace {

// Must stay in ascending order, because the sizes found are sorted and then compared with it.
// Equality also rejects duplicates and extra sizes.
const QList<int> iconSizes = {16, 24, 32, 48, 64, 128, 256};
const QRgb productPurple = qRgb(0x66, 0x50, 0xA4);

// QUORVANTA_SOURCE_DIR has to be a macro holding a string literal, since it is joined to the slash
// at compile time.
QString sourceFile(const char *relativePath)
{
    return QStringLiteral(QUORVANTA_SOURCE_DIR "/") + QLatin1String(relativePath);
}

// True when some opaque pixel has the product's purple: the drawing is there, not an empty or
// foreign picture.
bool showsProductPurple(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = argb.pixel(x, y);
            // The tolerance of 2 per channel absorbs rounding. Pixels that are partly transparent,
            // such as smoothed edges, do not count.
            if (qAlpha(pixel) == 255 && qAbs(qRed(pixel) - qRed(productPurple)) <= 2 &&
                qAbs(qGreen(pixel) - qGreen(productPurple)) <= 2 &&
                qAbs(qBlue(pixel) - qBlue(productPurple)) <= 2) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

class TestApplicationIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowIconHasEveryRenderedSize()
    {
        const QIcon icon = applicationIcon();
        QList<int> available;
        for (const QSize &size : icon.availableSizes()) {
            QCOMPARE(size.width(), size.height());
            available.append(size.width());
        }
        std::sort(available.begin(), available.end());
        QCOMPARE(available, iconSizes);

        for (const int size : iconSizes) {
            const QImage image = icon.pixmap(QSize(size, size)).toImage();
            QCOMPARE(image.size(), QSize(size, size));
            QVERIFY2(showsProductPurple(image), qPrintable(QStringLiteral("%1 px").arg(size)));
        }
    }

    // Windows shows icon group 101 from this file: seven images of the listed sizes, each 32-bit
    // (with alpha), stored either as a PNG or as a bitmap of the entry's size.
    void windowsIconFileHasSevenImagesOf32Bits()
    {
        QFile file(sourceFile("resources/icon/quorvanta.ico"));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QByteArray ico = file.readAll();
        const auto *data = reinterpret_cast<const uchar *>(ico.constData());
        // Reads from a byte pointer, so neither alignment nor the host's byte order matters. There
        // is no bounds check: the size checks below must come before the reads they cover.
        const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(data + at); };
        const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(data + at); };

        QVERIFY(ico.size() >= 6);
        QCOMPARE(u16(0), quint16(0));
        QCOMPARE(u16(2), quint16(1)); // an icon, not a cursor
        QCOMPARE(u16(4), quint16(iconSizes.size()));
        // A 6-byte header and 16 bytes per entry: 6 + 16 * 7 = 118 bytes at least.
        QVERIFY(ico.size() >= 6 + 16 * iconSizes.size());

        QList<int> sizes;
        for (qsizetype entry = 6; entry < 6 + 16 * iconSizes.size(); entry += 16) {
            // One byte cannot hold 256, so the format writes it as 0.
            const int width = data[entry] == 0 ? 256 : data[entry];
            const int height = data[entry + 1] == 0 ? 256 : data[entry + 1];
            QCOMPARE(width, height);
            QCOMPARE(u16(entry + 6), quint16(32));
            const quint32 length = u32(entry + 8);
            const quint32 offset = u32(entry + 12);
            // 40 bytes is the bitmap header, so the fields read below lie inside the image. The
            // sum is taken in 64 bits; in 32 it could wrap and pass.
            QVERIFY(length >= 40 && offset + quint64(length) <= quint64(ico.size()));

            const QByteArray image = ico.mid(offset, length);
            if (image.startsWith("\x89PNG\r\n\x1a\n")) {
                const QImage png = QImage::fromData(image, "PNG");
                QCOMPARE(png.size(), QSize(width, width));
                QVERIFY(png.hasAlphaChannel());
            } else {
                // BITMAPINFOHEADER: the height counts the colour and the mask rows together.
                QCOMPARE(u32(offset), quint32(40));
                QCOMPARE(qint32(u32(offset + 4)), width);
                // For a 32-pixel entry the header says 64: 32 colour rows and 32 mask rows.
                QCOMPARE(qint32(u32(offset + 8)), 2 * width);
                QCOMPARE(u16(offset + 14), quint16(32));
            }
            sizes.append(width);
        }
        std::sort(sizes.begin(), sizes.end());
        QCOMPARE(sizes, iconSizes);
    }

    void installedAssetIsTheLargeRendering()
    {
        const QImage asset(sourceFile("resources/assets/icon/icon.png"));
        QCOMPARE(asset.size(), QSize(512, 512));
        QVERIFY(asset.hasAlphaChannel());
        QVERIFY(showsProductPurple(asset));
        // Transparent around the drawing, so it sits on any background.
        QCOMPARE(qAlpha(asset.pixel(0, asset.height() - 1)), 0);
    }
};

// The test uses QPixmap, which needs a QGuiApplication, so the guiless main would not do.
QTEST_MAIN(TestApplicationIcon)
#include "tst_application_icon.moc"
