// A program that reaches the function above as the programs reach their waypoints: a hidden weak
// reference, which is nothing unless a test's library is linked in.
namespace seamplant {
[[gnu::weak, gnu::visibility("hidden")]] int QueueDelayForTests();
} // namespace seamplant

int main()
{
    return seamplant::QueueDelayForTests ? seamplant::QueueDelayForTests() : 0;
}
