// A function only tests call, under a name no list of seams holds, as a new one would come.
namespace seamplant {
int QueueDelayForTests()
{
    return 7;
}
} // namespace seamplant
