// Privacy on the audience screen in one executable: the masking rules and the ceremony screen.
#include <QApplication>

int RunTitleMaskTest(int argc, char **argv);
int RunAudiencePrivacyTest(int argc, char **argv);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int failed = 0;
    failed += RunTitleMaskTest(argc, argv);
    failed += RunAudiencePrivacyTest(argc, argv);
    return failed;
}
