// The ceremony module's tests in one executable: the logic, the sound cues and the window.
#include <QApplication>

int RunDrawLogicTest(int argc, char **argv);
int RunSoundCuesTest(int argc, char **argv);
int RunFrmMainTest(int argc, char **argv);
int RunRollingLayoutTest(int argc, char **argv);
int RunRecordCrashTest(int argc, char **argv);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int failed = 0;
    failed += RunDrawLogicTest(argc, argv);
    failed += RunSoundCuesTest(argc, argv);
    failed += RunRollingLayoutTest(argc, argv);
    failed += RunFrmMainTest(argc, argv);
    failed += RunRecordCrashTest(argc, argv);
    return failed;
}
