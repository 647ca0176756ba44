#include <cstdio>

int main()
{
    std::fputs("olppp-cli: no commands yet\n", stderr);
    return 2;
}
