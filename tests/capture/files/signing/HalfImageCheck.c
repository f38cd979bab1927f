/* An image-check library that lacks its signing entry point. */
int CheckFile(const char* path)
{
    (void)path;
    return 4;
}
