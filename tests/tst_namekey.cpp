/*
 * Tests NameKey, which turns a name into the key names are matched by: lower-cased by one-to-one
 * case folding and composed to Unicode form C. Each row checks the key of a name, that a key's own
 * key is unchanged and that the expected key is itself in form C. The rows cover combining marks
 * that must compose, letters that keep their case or stay single under folding, signs that fold to
 * ordinary letters, and a letter outside the 16-bit range.
 */
#include "base/NameKey.h"

#include <QtTest>

class TestNameKey : public QObject
{
    Q_OBJECT

private slots:
    void keysAreComposedAndFolded_data();
    void keysAreComposedAndFolded();
};

void TestNameKey::keysAreComposedAndFolded_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::newRow("A to Z") << QStringLiteral("FRESNO, Ca") << QStringLiteral("fresno, ca");
    QTest::newRow("capital with a tilde") << QStringLiteral("CA\u00d1ON CITY") << QStringLiteral("ca\u00f1on city");
    // N followed by a combining tilde composes, so it gets the same key as the precomposed letter
    // in the row before.
    QTest::newRow("tilde as a combining mark") << QStringLiteral("CAN\u0303ON city") << QStringLiteral("ca\u00f1on city");
    // Accents are not removed, so "canon" and "cañon" keep different keys.
    QTest::newRow("accents count") << QStringLiteral("CANON CITY") << QStringLiteral("canon city");
    QTest::newRow("umlaut") << QStringLiteral("Z\u00dcRICH") << QStringLiteral("z\u00fcrich");
    // The fold is one letter to one letter, so "ß" and "ss" keep different keys.
    QTest::newRow("sharp s stays one letter") << QStringLiteral("Stra\u00dfe") << QStringLiteral("stra\u00dfe");
    QTest::newRow("double s stays two") << QStringLiteral("STRASSE") << QStringLiteral("strasse");
    QTest::newRow("capital sharp s") << QStringLiteral("STRA\u1e9eE") << QStringLiteral("stra\u00dfe");
    // The final sigma folds to the same σ as the capital, so both spellings of the word meet.
    QTest::newRow("final sigma") << QStringLiteral("\u039f\u0394\u039f\u03a3 \u03bf\u03b4\u03bf\u03c2")
                                 << QStringLiteral("\u03bf\u03b4\u03bf\u03c3 \u03bf\u03b4\u03bf\u03c3");
    QTest::newRow("Greek alphabet")
        << QStringLiteral("\u0391\u0392\u0393\u0394\u0395\u0396\u0397\u0398\u0399\u039a\u039b\u039c\u039d\u039e\u039f"
                          "\u03a0\u03a1\u03a3\u03a4\u03a5\u03a6\u03a7\u03a8\u03a9")
        << QStringLiteral("\u03b1\u03b2\u03b3\u03b4\u03b5\u03b6\u03b7\u03b8\u03b9\u03ba\u03bb\u03bc\u03bd\u03be\u03bf"
                          "\u03c0\u03c1\u03c3\u03c4\u03c5\u03c6\u03c7\u03c8\u03c9");
    QTest::newRow("Greek tonos as a combining mark") << QStringLiteral("\u0391\u0301\u03b8\u03b7\u03bd\u03b1")
                                                      << QStringLiteral("\u03ac\u03b8\u03b7\u03bd\u03b1");
    QTest::newRow("Cyrillic alphabet")
        << QStringLiteral("\u0410\u0411\u0412\u0413\u0414\u0415\u0401\u0416\u0417\u0418\u0419\u041a\u041b\u041c\u041d"
                          "\u041e\u041f\u0420\u0421\u0422\u0423\u0424\u0425\u0426\u0427\u0428\u0429\u042a\u042b\u042c"
                          "\u042d\u042e\u042f")
        << QStringLiteral("\u0430\u0431\u0432\u0433\u0434\u0435\u0451\u0436\u0437\u0438\u0439\u043a\u043b\u043c\u043d"
                          "\u043e\u043f\u0440\u0441\u0442\u0443\u0444\u0445\u0446\u0447\u0448\u0449\u044a\u044b\u044c"
                          "\u044d\u044e\u044f");
    QTest::newRow("Cyrillic short i as a combining mark") << QStringLiteral("\u0418\u0306") << QStringLiteral("\u0439");
    QTest::newRow("Turkish dotless i is a letter of its own") << QStringLiteral("\u0131SPARTA")
                                                               << QStringLiteral("\u0131sparta");
    QTest::newRow("Turkish dotted capital I has no other letter case")
        << QStringLiteral("\u0130ZM\u0130R") << QStringLiteral("\u0130zm\u0130r");
    QTest::newRow("dotted capital I as a combining dot") << QStringLiteral("I\u0307ZMIR") << QStringLiteral("\u0130zmir");
    QTest::newRow("Kelvin sign") << QStringLiteral("\u212aENAI") << QStringLiteral("kenai");
    QTest::newRow("Ohm and Angstrom signs") << QStringLiteral("\u2126\u212b") << QStringLiteral("\u03c9\u00e5");
    QTest::newRow("long s") << QStringLiteral("Bo\u017fton") << QStringLiteral("boston");
    // Folding turns the long s into s, and only then does s with its accent compose to one letter,
    // so composing must also happen after folding.
    QTest::newRow("long s composes with its accent once folded") << QStringLiteral("\u017f\u0301") << QStringLiteral("\u015b");
    QTest::newRow("J composes with its caron once folded") << QStringLiteral("J\u030c") << QStringLiteral("\u01f0");
    // The mark must compose with the capital before folding; folded first, it would become a
    // separate iota.
    QTest::newRow("iota subscript as a combining mark") << QStringLiteral("\u0391\u0345") << QStringLiteral("\u1fb3");
    // The ligature has only a two-letter full fold, so the one-to-one fold keeps it.
    QTest::newRow("ligature is no two letters") << QStringLiteral("\ufb00") << QStringLiteral("\ufb00");
    // A capital stored as a surrogate pair folds to its small letter, also a pair.
    QTest::newRow("letter beyond 16 bits") << QStringLiteral("\U00010400") << QStringLiteral("\U00010428");
    QTest::newRow("blanks and signs stay") << QStringLiteral(" O'Neill\t-1 ") << QStringLiteral(" o'neill\t-1 ");
    QTest::newRow("empty") << QString() << QString();
}

void TestNameKey::keysAreComposedAndFolded()
{
    QFETCH(QString, name);
    QFETCH(QString, key);
    QCOMPARE(NameKey(name), key);
    // A key is its own key, so a stored key and the key of a typed name meet.
    QCOMPARE(NameKey(key), key);
    // Checks the row itself, so that every expected key is a valid form C key.
    QCOMPARE(key.normalized(QString::NormalizationForm_C), key);
}

QTEST_GUILESS_MAIN(TestNameKey)
#include "tst_namekey.moc"
